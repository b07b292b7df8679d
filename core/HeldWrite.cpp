#include "HeldWrite.h"

#include "WriteOutcome.h"
#include "WriteTable.h"

#include <utility>

namespace {

const QString kNothingSentAgain = QStringLiteral("Hiçbir şey yeniden gönderilmedi.");
const QString kResendRefused = QStringLiteral("Aynı işlem yeniden gönderildi ve reddedildi: %1");

} // namespace

HeldWrite::HeldWrite(Port port)
    : m_port(std::move(port))
{
}

bool HeldWrite::guarded(const QString &row, const QJsonObject &body)
{
    return body.contains(QLatin1String("idempotency_key"))
        || !WriteTable::row(row).version.isEmpty();
}

bool HeldWrite::creates(const QString &row)
{
    return WriteTable::row(row).kind == WriteTable::Kind::Create;
}

HeldWrite::Found HeldWrite::settled(const Found &found, const Why &why)
{
    // No send of it can have made or changed the record: whatever it holds,
    // another write put it there.
    if ((why.carried && !why.keyRefused) || found.missing
        || found.verdict == SentEdit::Verdict::NotSaved)
        return found;
    Found other = found;
    other.unsent = other.verdict != SentEdit::Verdict::Other;
    other.verdict = SentEdit::Verdict::Other;
    return other;
}

bool HeldWrite::retryLooks() const
{
    switch (m_stage) {
    case Stage::LookFailed:
    case Stage::Unproven:
    case Stage::Missing:
    case Stage::Looking:
        return true;
    case Stage::Unknown:
        return !guarded(m_write.row, m_write.body) && m_steps.look != nullptr;
    case Stage::None:
    case Stage::Sending:
    case Stage::NotSent:
        break;
    }
    return false;
}

void HeldWrite::start(const Write &write, const Steps &steps, bool sentBefore)
{
    ++m_generation;
    m_write = write;
    m_steps = steps;
    m_found = QJsonObject();
    m_why = Why();
    m_said.clear();
    m_carried = sentBefore;
    m_sends = sentBefore ? 1 : 0;
    if (!sentBefore) {
        send();
        return;
    }
    m_stage = Stage::Unknown;
    m_holding = true;
    m_port.holding(true);
    m_said = m_port.said();
    retry();
    m_port.changed();
}

void HeldWrite::send()
{
    m_stage = Stage::Sending;
    ++m_sends;
    m_found = QJsonObject();
    // A write that goes once is never held: the page offers no retry of it.
    if (!m_steps.once && !m_holding) {
        m_holding = true;
        m_port.holding(true);
    }
    m_port.send(m_write, [this, generation = m_generation](const ApiResult &reply) {
        answered(generation, reply);
    });
}

void HeldWrite::end(const std::function<void(const Steps &steps)> &then)
{
    const Steps steps = m_steps;
    drop();
    then(steps);
}

void HeldWrite::answered(quint64 generation, const ApiResult &reply)
{
    if (generation != m_generation) {
        m_port.changed();
        return;
    }
    const ApiResult result = AnswerReader::written(reply, m_steps.answer);
    const bool wasResent = resent();
    switch (WriteOutcome::of(result)) {
    case WriteOutcome::Kind::Done:
        // The area tells it, and announces it.
        end([&result, wasResent](const Steps &steps) { steps.answered(result, wasResent); });
        return;
    case WriteOutcome::Kind::NotSent:
        // Nothing of it was carried out, unless an earlier send was.
        if (!m_carried && m_steps.once) {
            end([&result, wasResent](const Steps &steps) { steps.answered(result, wasResent); });
            return;
        }
        if (!m_carried) {
            m_stage = Stage::NotSent;
            m_said = m_steps.notSentAdvice.isEmpty()
                ? result.message
                : result.message + QLatin1Char(' ') + m_steps.notSentAdvice;
            m_port.tell(m_said, false, ApiResult());
            if (m_steps.kept)
                m_steps.kept(result);
            break;
        }
        [[fallthrough]];
    case WriteOutcome::Kind::Unknown:
        m_carried = true;
        m_stage = Stage::Unknown;
        m_said = WriteOutcome::sentence(WriteOutcome::told(result), m_steps.advice);
        m_port.tell(m_said, true, result);
        if (m_steps.kept)
            m_steps.kept(result);
        // Sent again it might make a second record or overwrite another's
        // change, or it goes only once: its record is looked at first.
        if ((!guarded(m_write.row, m_write.body) || m_steps.once) && m_steps.look) {
            Why why;
            why.carried = true;
            look(why);
        }
        break;
    case WriteOutcome::Kind::Refused:
        if ((!wasResent && !m_carried) || !m_steps.look) {
            end([&result, wasResent](const Steps &steps) { steps.answered(result, wasResent); });
            return;
        }
        {
            // Refused when sent again: an earlier send may be what refused
            // it, or another's write. The record tells.
            Why why;
            why.refusal = result;
            why.carried = m_carried;
            why.keyRefused = m_write.body.contains(QLatin1String("idempotency_key"));
            m_said = kResendRefused.arg(result.message);
            m_port.tell(m_said, true, result);
            look(why);
        }
        break;
    }
    m_port.changed();
}

void HeldWrite::look(const Why &why)
{
    m_why = why;
    m_stage = Stage::Looking;
    // A look that fails repeats what the write itself said, never what an
    // earlier look added to it.
    const QString said = m_said.isEmpty() ? m_port.said() : m_said;
    m_port.changed();
    m_steps.look(why, [this, why, said, generation = m_generation](const ApiResult &read,
                          const Found &found) {
        if (generation != m_generation)
            return;
        if (!read.ok) {
            // The look proves nothing: the write stays held as it was, and
            // its retry looks again; one that goes once is let go unknown.
            const QString told
                = WriteOutcome::lookFailed(said, read, kNothingSentAgain, m_steps.lookAgain);
            if (m_steps.once) {
                drop();
                m_port.tell(told, true, ApiResult());
            } else {
                m_stage = Stage::LookFailed;
                m_port.tell(told, true, ApiResult());
            }
            m_port.changed();
            return;
        }
        looked(why, found);
    });
}

void HeldWrite::looked(const Why &why, const Found &raw)
{
    const Found found = settled(raw, why);
    // The person said that the record found is another: the create goes
    // anew unless the look found it as sent after all.
    if (why.anew && found.verdict != SentEdit::Verdict::Saved && !found.alike) {
        send();
        m_port.changed();
        return;
    }
    const bool unproven = found.verdict == SentEdit::Verdict::Unknown || found.missing;
    if (unproven && (m_steps.once || found.moot)) {
        // Not proven, and never sent again: told as not known, and let go.
        end([&why, &found](const Steps &steps) { steps.told(why, found, false); });
        m_port.tell(QString(), true, ApiResult());
        m_port.changed();
        return;
    }
    if (unproven) {
        // Not proven: the write stays held with the record as read.
        m_stage = found.missing ? Stage::Missing : Stage::Unproven;
        m_found = found.missing ? QJsonObject() : found.record;
        m_foundAlike = found.alike;
        m_steps.told(why, found, true);
        m_port.tell(QString(), true, ApiResult());
        m_port.changed();
        return;
    }
    // The area tells it, and announces it.
    end([&why, &found](const Steps &steps) { steps.told(why, found, false); });
}

void HeldWrite::retry()
{
    switch (m_stage) {
    case Stage::None:
    case Stage::Sending:
    case Stage::Looking:
        return;
    case Stage::NotSent:
        send();
        return;
    case Stage::Unknown:
        if (guarded(m_write.row, m_write.body) || !m_steps.look) {
            send();
            return;
        }
        {
            Why why;
            why.carried = true;
            look(why);
        }
        return;
    case Stage::LookFailed:
    case Stage::Unproven:
    case Stage::Missing: {
        Why why = m_why;
        why.anew = false;
        look(why);
        return;
    }
    }
}

void HeldWrite::sendAnew()
{
    // A look that failed proved nothing to say another to: it looks again.
    if (m_stage == Stage::LookFailed) {
        retry();
        return;
    }
    if (!anewOffered())
        return;
    Why why = m_why;
    why.anew = true;
    why.refusal = ApiResult();
    look(why);
}

void HeldWrite::drop()
{
    const bool wasHeld = std::exchange(m_holding, false);
    ++m_generation;
    m_stage = Stage::None;
    m_write = Write();
    m_steps = Steps();
    m_found = QJsonObject();
    m_why = Why();
    m_said.clear();
    m_carried = false;
    m_sends = 0;
    if (wasHeld)
        m_port.holding(false);
}
