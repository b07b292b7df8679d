import QtQuick
import QtQuick.Layouts
import QtTest
import Yarnelit

Item {
    id: scene
    width: 900
    height: 700

    TestCase {
        name: "OutcomeCard"
        when: windowShown

        Component {
            id: cardComponent
            OutcomeCard {}
        }
        Component {
            id: layoutComponent
            ColumnLayout {
                property alias card: layoutCard
                width: 120
                OutcomeCard { id: layoutCard; title: "Dar"; Layout.fillWidth: true }
            }
        }

        function make(properties) {
            const card = createTemporaryObject(cardComponent, scene, properties || {})
            verify(card !== null)
            return card
        }
        function named(root, name) {
            const found = []
            const visit = function(item) {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === name)
                        found.push(child)
                    visit(child)
                }
            }
            visit(root)
            return found
        }
        function factValues(card) {
            return named(card, "outcomeFactValue").map(function(label) { return label.text })
        }
        function sameColour(actual, expected, what) {
            verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
        }

        function test_optionalFacts_data() {
            return [
                { tag: "optional undefined is left out", fact: { label: "Not", optional: true }, shown: null },
                { tag: "optional null is left out", fact: { label: "Not", value: null, optional: true }, shown: null },
                { tag: "optional empty is left out", fact: { label: "Not", value: "", optional: true }, shown: null },
                { tag: "optional zero stays", fact: { label: "Adet", value: 0, optional: true }, shown: "0" },
                { tag: "optional false stays", fact: { label: "Etkin", value: false, optional: true }, shown: "false" },
                { tag: "optional text stays", fact: { label: "Not", value: "Acil", optional: true }, shown: "Acil" },
                { tag: "required undefined shows the dash", fact: { label: "Not" }, shown: "—" },
                { tag: "required null shows the dash", fact: { label: "Not", value: null }, shown: "—" },
                { tag: "required empty shows the dash", fact: { label: "Not", value: "" }, shown: "—" },
            ]
        }
        function test_optionalFacts(data) {
            const card = make({ facts: [{ label: "Depo", value: "MERKEZ" }, data.fact] })
            const expected = data.shown === null ? ["MERKEZ"] : ["MERKEZ", data.shown]
            compare(card.visibleFacts.length, expected.length)
            tryCompare(named(card, "outcomeFactValue"), "length", expected.length)
            compare(factValues(card), expected)
        }

        function test_factGridHiddenWhenNothingToShow() {
            const card = make({ title: "Kayıt", facts: [
                { label: "A", value: "", optional: true },
                { label: "B", value: null, optional: true }
            ] })
            compare(card.visibleFacts.length, 0)
            const grid = findChild(card, "outcomeFacts")
            compare(grid.visible, false)
            const withFacts = make({ title: "Kayıt", facts: [{ label: "A", value: "1" }] })
            tryVerify(function() { return withFacts.implicitHeight > card.implicitHeight })
            // The other blocks close up: a card with no facts is only its heading.
            compare(card.implicitHeight, findChild(card, "outcomeIconTile").parent.height + 16)
        }

        function test_factDisplay_data() {
            return [
                { tag: "impossible date unchanged", fact: { value: "2024-02-30", format: "date" }, text: "2024-02-30" },
                { tag: "instant in Turkey time", fact: { value: "2025-03-01T21:30:00Z", format: "date" },
                  text: "02.03.2025 00:30" },
                { tag: "calendar date", fact: { value: "2025-03-01", format: "date" }, text: "01.03.2025" },
                { tag: "month", fact: { value: "2025-03", format: "month" }, text: "03.2025" },
                { tag: "no date under a date format", fact: { value: "Kayıt zamanı", format: "period" },
                  text: "Kayıt zamanı" },
                { tag: "other format is plain", fact: { value: "09:30", format: "time" }, text: "09:30" },
                { tag: "date without format as sent", fact: { value: "2025-03-01" }, text: "2025-03-01" },
                { tag: "decimal string unchanged", fact: { value: "1250.5000" }, text: "1250.5000" },
                { tag: "markup is shown", fact: { value: "<b>kalın</b>" }, text: "<b>kalın</b>" },
            ]
        }
        function test_factDisplay(data) {
            const card = make({ facts: [Object.assign({ label: "Değer" }, data.fact)] })
            const value = findChild(card, "outcomeFactValue")
            compare(value.text, data.text)
            compare(value.textFormat, Text.PlainText)
        }

        function test_factFonts() {
            const card = make({ facts: [{ label: "Kod", value: "STK-1", mono: true }, { value: "x" }] })
            const values = named(card, "outcomeFactValue")
            compare(values[0].font.family, Theme.monoFont)
            compare(values[0].font.pixelSize, 14)
            compare(values[1].font.family, Theme.bodyFont)
            const labels = named(card, "outcomeFactLabel")
            compare(labels[0].text, "Kod")
            // A fact without a label has an empty caption.
            compare(labels[1].text, "")
            compare(labels[1].font.pixelSize, 11)
        }

        function test_totals_data() {
            return [
                { tag: "text", value: "1.250,00 TL", shown: "1.250,00 TL" },
                { tag: "number", value: 12, shown: "12" },
                { tag: "empty stays empty", value: "", shown: "" },
                { tag: "undefined is the dash", value: undefined, shown: "—" },
                { tag: "null is the dash", value: null, shown: "—" },
            ]
        }
        function test_totals(data) {
            const row = { label: "Ara toplam" }
            if (data.value !== undefined)
                row.value = data.value
            const card = make({ totals: [row, { value: "5" }] })
            compare(findChild(card, "outcomeTotals").visible, true)
            const values = named(card, "outcomeTotalValue")
            compare(values.length, 2)
            compare(values[0].text, data.shown)
            compare(values[0].horizontalAlignment, Text.AlignRight)
            compare(values[0].font.family, Theme.monoFont)
            compare(named(card, "outcomeTotalLabel")[1].text, "")
        }

        function test_totalValueTakesAtMostPartOfTheWidth() {
            const card = make({ width: 420, totals: [
                { label: "Genel toplam", value: "1234567890123456789012345678901234567890123456789012345678901234567890" }
            ] })
            const value = findChild(card, "outcomeTotalValue")
            const content = card.width - 16
            compare(value.width, content * 0.62)
            verify(value.lineCount > 1)
            compare(value.x + value.width, content)
            const label = findChild(card, "outcomeTotalLabel")
            verify(label.width + value.width <= content)
            compare(findChild(make({}), "outcomeTotals").visible, false)
        }

        function test_amountBlock() {
            const none = make({ amount: "", amountLabel: "TUTAR", currency: "USD" })
            compare(findChild(none, "outcomeAmountBlock").visible, false)

            const full = make({ amount: "1250.00" })
            compare(findChild(full, "outcomeAmountBlock").visible, true)
            compare(findChild(full, "outcomeAmount").text, "1250.00")
            compare(findChild(full, "outcomeAmountLabel").text, "GENEL TOPLAM")
            compare(findChild(full, "outcomeCurrency").text, "TRY")
            compare(findChild(full, "outcomeCurrency").visible, true)
            compare(findChild(full, "outcomeAmount").font.family, Theme.monoFont)
            compare(findChild(full, "outcomeAmount").font.bold, true)

            const noCurrency = make({ amount: "-3", currency: "" })
            compare(findChild(noCurrency, "outcomeAmountBlock").visible, true)
            compare(findChild(noCurrency, "outcomeCurrency").visible, false)
            tryVerify(function() { return noCurrency.implicitHeight < full.implicitHeight })
        }

        function test_note() {
            const none = make({ nextStep: "", nextStepTitle: "ERİŞİM KAPSAMI" })
            compare(findChild(none, "outcomeNote").visible, false)
            const note = make({ nextStep: "Stok hareketi oluşmaz.", severity: "warning" })
            compare(findChild(note, "outcomeNote").visible, true)
            compare(findChild(note, "outcomeNoteTitle").text, "BİLGİ")
            compare(findChild(note, "outcomeNoteTitle").font.pixelSize, 10)
            sameColour(findChild(note, "outcomeNoteTitle").color, Theme.warning, "note heading")
            compare(findChild(note, "outcomeNoteText").text, "Stok hareketi oluşmaz.")
        }

        function test_headingTexts() {
            const card = make({ title: "<i>Başlık</i>", badge: "", subtitle: "" })
            compare(findChild(card, "outcomeBadge").visible, false)
            compare(findChild(card, "outcomeSubtitle").visible, false)
            compare(findChild(card, "outcomeTitle").text, "<i>Başlık</i>")
            compare(findChild(card, "outcomeTitle").textFormat, Text.PlainText)
            compare(findChild(card, "outcomeTitle").font.pixelSize, 19)
            card.badge = "KAYDEDİLDİ"
            card.subtitle = "Ana depo"
            compare(findChild(card, "outcomeBadge").visible, true)
            compare(findChild(card, "outcomeSubtitle").visible, true)
            compare(findChild(card, "outcomeIconTile").width, 40)
        }

        function test_amountSize_data() {
            return [
                { tag: "419", width: 419, size: 25 },
                { tag: "420", width: 420, size: 32 },
            ]
        }
        function test_amountSize(data) {
            const card = make({ width: data.width, amount: "99" })
            compare(findChild(card, "outcomeAmount").font.pixelSize, data.size)
        }

        // A figure wider than the card is set smaller, never broken across
        // lines; one that fits keeps its size.
        function test_longAmountStaysWhole_data() {
            return [
                { tag: "fits", width: 600, amount: "1250.00", size: 32 },
                { tag: "wider than the card", width: 280, amount: "-123456789012345.0000", smaller: true }
            ]
        }
        function test_longAmountStaysWhole(data) {
            const card = make({ width: data.width, amount: data.amount })
            const amount = findChild(card, "outcomeAmount")
            if (data.size)
                compare(amount.font.pixelSize, data.size)
            else
                verify(amount.font.pixelSize < 25 && amount.font.pixelSize >= 16, amount.font.pixelSize)
            compare(amount.lineCount, 1)
            verify(!amount.truncated)
            verify(amount.contentWidth <= amount.width + 1, amount.contentWidth + " in " + amount.width)
        }

        // The grid's own width is the card's less 16 pixels.
        function test_factColumns_data() {
            return [
                { tag: "639", gridWidth: 639, columns: 1 },
                { tag: "640", gridWidth: 640, columns: 2 },
            ]
        }
        function test_factColumns(data) {
            const facts = []
            for (let i = 0; i < 5; ++i)
                facts.push({ label: "Fakt " + i, value: "değer " + i })
            const card = make({ width: data.gridWidth + 16, facts: facts })
            const grid = findChild(card, "outcomeFacts")
            compare(grid.width, data.gridWidth)
            compare(grid.columns, data.columns)
            const values = named(card, "outcomeFactValue")
            tryVerify(function() { return values[4].parent.y > 0 })
            // Facts keep the caller's order, row by row: in two columns the
            // second column holds the odd positions.
            for (let i = 0; i < values.length; ++i) {
                compare(values[i].text, "değer " + i)
                const cell = values[i].parent
                const column = data.columns === 2 ? i % 2 : 0
                compare(cell.x, column === 0 ? 0 : (data.gridWidth - 8) / 2 + 8)
                compare(cell.width, data.columns === 2 ? (data.gridWidth - 8) / 2 : data.gridWidth)
            }
        }

        function test_tone_data() {
            return [
                { tag: "error", severity: "error", tone: "danger" },
                { tag: "warning", severity: "warning", tone: "warning" },
                { tag: "pending", severity: "pending", tone: "warning" },
                { tag: "success", severity: "success", tone: "positive" },
                { tag: "info", severity: "info", tone: "accent" },
                { tag: "empty", severity: "", tone: "accent" },
                { tag: "capitalised", severity: "Error", tone: "accent" },
                { tag: "unknown", severity: "done", tone: "accent" },
            ]
        }
        function test_tone(data) {
            const card = make({ severity: data.severity, badge: "DURUM", nextStep: "Not" })
            sameColour(card.tone, Theme[data.tone], "tone")
            sameColour(findChild(card, "outcomeStrip").color, Theme[data.tone], "strip")
            compare(findChild(card, "outcomeStrip").height, 3)
            sameColour(findChild(card, "outcomeBadge").color, Theme[data.tone], "badge")
            sameColour(findChild(card, "outcomeNoteTitle").color, Theme[data.tone], "note heading")
        }

        function test_sizeInLayouts() {
            const card = make({ title: "Kart" })
            compare(card.implicitWidth, 420)
            tryCompare(card, "implicitHeight", findChild(card, "outcomeIconTile").parent.parent.implicitHeight + 16)
            const holder = createTemporaryObject(layoutComponent, scene)
            compare(holder.card.width, 120)
            compare(holder.card.Layout.minimumWidth, 0)
        }

        function test_heightFollowsChanges() {
            const card = make({ title: "Kart" })
            const before = card.implicitHeight
            card.facts = [{ label: "A", value: "1" }, { label: "B", value: "2" }]
            tryVerify(function() { return card.implicitHeight > before })
            card.facts = []
            tryCompare(card, "implicitHeight", before)
        }
    }
}
