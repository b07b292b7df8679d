#pragma once

#include <QString>
#include <QStringList>

// Who a controller's requests belong to: the pages and dialogs open over it.
// A page or dialog that opens begins a visit and gets a tag of its own
// ("name#n", a new number at every opening); the newest visit still open
// owns the requests sent meanwhile, and the outcome of an answer carries the
// tag of the request it answers. A request sent while another is being
// answered belongs to the same owner (a reload after a save, the second step
// of a read). A view shows an outcome only when it carries its own tag, so
// nothing of another view or of an earlier opening reaches it.
class RequestOwners
{
public:
    // A view opens: its new tag, which owns the requests from now on.
    QString begin(const QString &name);
    // The view of `tag` closed; the visit open before it owns requests again.
    void end(const QString &tag);
    // The owner of a request sent now.
    QString current() const;
    // The view of `tag` is open.
    bool isOpen(const QString &tag) const { return m_open.contains(tag); }

    // Runs an answer of a request of `owner`: outcomes set meanwhile, and
    // requests sent meanwhile, belong to it.
    class Answering
    {
    public:
        Answering(RequestOwners &owners, const QString &owner);
        ~Answering();
        Answering(const Answering &) = delete;
        Answering &operator=(const Answering &) = delete;

    private:
        RequestOwners &m_owners;
        QString m_saved;
        bool m_wasAnswering;
    };

    // `answer` as the answer of a request sent now: whenever it comes, it
    // runs as the request's owner's.
    template<typename Answer> auto owned(Answer answer)
    {
        return [this, owner = current(), answer = std::move(answer)](const auto &...arguments) {
            const Answering answering(*this, owner);
            answer(arguments...);
        };
    }

    // The tag without its opening numbers: "quotes#4/line#7" is "quotes/line".
    static QString nameOf(const QString &tag);

private:
    QStringList m_open;
    quint64 m_serial = 0;
    QString m_answering;
    bool m_inAnswer = false;
};
