import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Yarnelit

// The test case itself is invisible; forms live in this visible item.
Item {
    id: scene
    width: 900
    height: 900

    Component {
        id: formComponent
        HrForm { width: 700 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "HrForm"
        when: windowShown

        function make(fields, properties) {
            const form = createTemporaryObject(formComponent, scene,
                                               Object.assign({ fields: fields }, properties || {}))
            verify(form !== null)
            return form
        }
        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, scene, { target: target, signalName: signalName })
        }
        function editor(form, key) {
            return findChild(form, form.prefix + "_" + key)
        }
        function label(form, key) {
            return findChild(form, form.prefix + "_" + key + "Label")
        }
        function message(form, key) {
            return findChild(form, form.prefix + "_" + key + "Message")
        }
        function typeInto(item, text) {
            item.forceActiveFocus()
            for (let i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }
        function clearAndType(item, text) {
            item.forceActiveFocus()
            if (item.selectAll)
                item.selectAll()
            keyClick(Qt.Key_Backspace)
            typeInto(item, text)
        }

        function test_requiredMarks_data() {
            return [
                { tag: "own asterisk", field: { key: "code", label: "Tanım kodu *", required: true },
                  shown: "Tanım kodu *" },
                { tag: "added asterisk", field: { key: "name", label: "Ad soyad", required: true },
                  shown: "Ad soyad *" },
                { tag: "asterisk inside", field: { key: "note", label: "Not (*isteğe bağlı)", required: true },
                  shown: "Not (*isteğe bağlı)" },
                { tag: "not required", field: { key: "city", label: "Şehir" }, shown: "Şehir" },
            ]
        }
        function test_requiredMarks(data) {
            const form = make([data.field])
            compare(label(form, data.field.key).text, data.shown)
            compare(label(form, data.field.key).textFormat, Text.PlainText)
            compare(editor(form, data.field.key).Accessible.name, data.field.label)
        }

        function test_editorKinds_data() {
            return [
                { tag: "select", field: { key: "kind", label: "Tür", choices: [{ label: "A", value: "a" }] },
                  type: "FormSelect" },
                { tag: "select wins over multiline",
                  field: { key: "kind", label: "Tür", multiline: true, choices: [{ label: "A", value: "a" }] },
                  type: "FormSelect" },
                { tag: "text area", field: { key: "note", label: "Not", multiline: true }, type: "NoteArea" },
                { tag: "date", field: { key: "start", label: "Başlangıç", format: "date" }, type: "DateField",
                  placeholder: "GG.AA.YYYY" },
                { tag: "month", field: { key: "period_month", label: "Ay", format: "month" }, type: "DateField",
                  placeholder: "01.AA.YYYY", monthOnly: true },
                { tag: "date-time", field: { key: "visit", label: "Ziyaret", format: "datetime" },
                  type: "DateField", placeholder: "GG.AA.YYYY SS:DD", withTime: true },
                { tag: "date key", field: { key: "hire_date", label: "İşe giriş" }, type: "DateField",
                  placeholder: "GG.AA.YYYY" },
                { tag: "own placeholder",
                  field: { key: "end_date", label: "Bitiş", placeholder: "Bitiş · GG.AA.YYYY" },
                  type: "DateField", placeholder: "Bitiş · GG.AA.YYYY" },
                { tag: "time", field: { key: "starts", label: "Başlangıç saati", format: "time" },
                  type: "FormField", placeholder: "" },
                { tag: "time on a date key", field: { key: "paid_on", label: "Ödeme", format: "time" },
                  type: "DateField", placeholder: "GG.AA.YYYY" },
                { tag: "text", field: { key: "name", label: "Ad", placeholder: "Ad soyad" }, type: "FormField",
                  placeholder: "Ad soyad" },
            ]
        }
        function test_editorKinds(data) {
            const form = make([data.field])
            const item = editor(form, data.field.key)
            verify(item !== null)
            verify(String(item).indexOf(data.type) === 0, String(item) + " is a " + data.type)
            compare(typeof item.value, "function")
            compare(typeof item.resetValue, "function")
            if (data.placeholder !== undefined)
                compare(item.placeholderText, data.placeholder)
            if (data.type === "DateField") {
                compare(item.monthOnly, !!data.monthOnly)
                compare(item.withTime, !!data.withTime)
                verify(findChild(item, form.prefix + "_" + data.field.key + "Input") !== null)
            }
        }

        function test_prefixNamesEverything() {
            const form = make([{ key: "title", label: "Unvan" }], { prefix: "job" })
            compare(form.objectName, "jobForm")
            verify(findChild(form, "job_title") !== null)
            compare(make([]).objectName, "hrForm")
        }

        function test_selectMatchesByIdentity_data() {
            const numbers = [{ label: "Bir (metin)", value: "1" }, { label: "Bir", value: 1 }]
            const flags = [{ label: "Boş", value: "" }, { label: "Sıfır", value: 0 },
                           { label: "Hayır", value: false }, { label: "Evet", value: true }]
            const unset = [{ label: "Belirtilmedi", value: null }, { label: "Tam zamanlı", value: "FULL" }]
            return [
                { tag: "number 1", choices: numbers, start: 1, index: 1, value: 1 },
                { tag: "text 1", choices: numbers, start: "1", index: 0, value: "1" },
                { tag: "reversed: text 1 finds no number", choices: [numbers[1]], start: "1", index: 0, value: 1 },
                { tag: "false only matches false", choices: flags, start: false, index: 2, value: false },
                { tag: "0 only matches 0", choices: flags, start: 0, index: 1, value: 0 },
                { tag: "true", choices: flags, start: true, index: 3, value: true },
                { tag: "no match shows the first", choices: unset, start: "PART", index: 0, value: null },
                { tag: "null entry", choices: unset, start: null, index: 0, value: null },
                { tag: "value after null", choices: unset, start: "FULL", index: 1, value: "FULL" },
                { tag: "empty list", choices: [], start: "x", index: -1, value: null },
            ]
        }
        function test_selectMatchesByIdentity(data) {
            const form = make([{ key: "choice", label: "Seçim", choices: data.choices }])
            form.load({ choice: data.start })
            const select = editor(form, "choice")
            compare(select.currentIndex, data.index)
            compare(select.value(), data.value)
            const values = form.values()
            verify(Object.prototype.hasOwnProperty.call(values, "choice"))
            compare(values.choice, data.value)
            compare(typeof values.choice, typeof data.value)
            if (data.index >= 0)
                compare(select.displayText, data.choices[data.index].label)
        }

        function test_requiredNullChoiceFails() {
            const form = make([{ key: "employment", label: "Çalışma", required: true,
                                 choices: [{ label: "Belirtilmedi", value: null }, { label: "Tam", value: "FULL" }] }])
            form.load({})
            compare(form.values().employment, null)
            compare(form.validate(), false)
            compare(form.errors.employment, "Bu alanı doldurun.")
            compare(message(form, "employment").text, "Bu alanı doldurun.")
            compare(message(form, "employment").visible, true)
        }

        function test_selectEditReports() {
            const form = make([{ key: "state", label: "Durum",
                                 choices: [{ label: "Açık", value: "OPEN" }, { label: "Kapalı", value: "CLOSED" }] }])
            const edited = spy(form, "edited")
            const select = editor(form, "state")
            select.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(select.currentIndex, 1)
            compare(edited.count, 1)
            compare(form.values().state, "CLOSED")
            compare(form.dirty, true)
        }

        function test_startValues_data() {
            return [
                { tag: "snapshot null beats initial", field: { key: "name", label: "Ad", initial: "Ali" },
                  record: { name: null }, shown: "" },
                { tag: "snapshot empty beats initial", field: { key: "name", label: "Ad", initial: "Ali" },
                  record: { name: "" }, shown: "" },
                { tag: "missing key takes initial", field: { key: "name", label: "Ad", initial: "Ali" },
                  record: { other: "x" }, shown: "Ali" },
                { tag: "no initial", field: { key: "name", label: "Ad" }, record: {}, shown: "" },
                { tag: "number 0 as text", field: { key: "count", label: "Adet" }, record: { count: 0 }, shown: "0" },
                { tag: "false as text", field: { key: "flag", label: "Bayrak" }, record: { flag: false },
                  shown: "false" },
                { tag: "initial null", field: { key: "name", label: "Ad", initial: null }, record: {}, shown: "" },
                { tag: "date from snapshot", field: { key: "hire_date", label: "Giriş" },
                  record: { hire_date: "2026-03-05" }, shown: "05.03.2026" },
                { tag: "date null", field: { key: "hire_date", label: "Giriş", initial: "2026-01-01" },
                  record: { hire_date: null }, shown: "" },
                { tag: "text area 0 is empty", field: { key: "note", label: "Not", multiline: true },
                  record: { note: 0 }, shown: "" },
                { tag: "text area false is empty", field: { key: "note", label: "Not", multiline: true },
                  record: { note: false }, shown: "" },
                { tag: "text area text", field: { key: "note", label: "Not", multiline: true },
                  record: { note: "<b>kalın</b>" }, shown: "<b>kalın</b>" },
            ]
        }
        function test_startValues(data) {
            const form = make([data.field])
            form.load(data.record)
            const item = editor(form, data.field.key)
            compare(item.displayText !== undefined && String(item).indexOf("DateField") === 0
                    ? item.displayText : item.text, data.shown)
            compare(form.initial(data.field), Object.prototype.hasOwnProperty.call(data.record, data.field.key)
                    ? data.record[data.field.key]
                    : data.field.initial !== undefined ? data.field.initial : "")
        }

        function test_initialShownOnCreation() {
            const form = make([{ key: "city", label: "Şehir", initial: "İzmir" },
                               { key: "kind", label: "Tür", initial: 2,
                                 choices: [{ label: "Bir", value: 1 }, { label: "İki", value: 2 }] }])
            compare(editor(form, "city").text, "İzmir")
            compare(editor(form, "kind").currentIndex, 1)
            compare(form.loaded, true)
            compare(form.dirty, false)
            compare(form.initialValues, JSON.stringify({ city: "İzmir", kind: 2 }))
        }

        function test_textValuesStayAsTyped() {
            const form = make([{ key: "amount", label: "Tutar", numeric: true, scale: 2 },
                               { key: "name", label: "Ad" }])
            const amount = editor(form, "amount")
            compare(amount.inputMethodHints, Qt.ImhFormattedNumbersOnly)
            compare(editor(form, "name").inputMethodHints, Qt.ImhNone)
            typeInto(amount, "7,500")
            typeInto(editor(form, "name"), "  Ayse ")
            const values = form.values()
            compare(values.amount, "7,500")
            compare(values.name, "  Ayse ")
        }

        function test_lengthLimits() {
            const form = make([{ key: "note", label: "Not", multiline: true },
                               { key: "remark", label: "Açıklama", multiline: true, maxLength: 10 },
                               { key: "tax_no", label: "Vergi no", maxLength: 11 },
                               { key: "name", label: "Ad" }])
            compare(editor(form, "tax_no").maximumLength, 11)
            compare(editor(form, "name").maximumLength, 2000)
            typeInto(editor(form, "tax_no"), "123456789012")
            compare(editor(form, "tax_no").text, "12345678901")

            // Text pasted into a text area is cut at its limit, 2000 without one.
            const note = editor(form, "note")
            note.insert(0, "x".repeat(2500))
            compare(note.text, "x".repeat(2000))
            const remark = editor(form, "remark")
            remark.insert(0, "0123456789ABC")
            compare(remark.text, "0123456789")
            // Typing past the limit of a text area is cut too.
            remark.forceActiveFocus()
            remark.cursorPosition = remark.length
            keyClick(Qt.Key_Z)
            compare(remark.text, "0123456789")
        }

        // A stored value longer than its field allows is shown whole, the form
        // stays clean and gives it back unchanged, and validate reports the
        // length where the field has a rule for it; the user can shorten it but
        // not lengthen it.
        function test_storedValueLongerThanTheLimit_data() {
            return [
                { tag: "text field", field: { key: "tax_no", label: "Vergi no", maxLength: 11 },
                  stored: "123456789012345", message: "En fazla 11 karakter girin." },
                { tag: "text area", field: { key: "remark", label: "Açıklama", multiline: true,
                                             maxLength: 10 },
                  stored: "0123456789ABC", message: "En fazla 10 karakter girin." },
                { tag: "text area without a limit", field: { key: "note", label: "Not", multiline: true },
                  stored: "x".repeat(2500), message: "" },
            ]
        }
        function test_storedValueLongerThanTheLimit(data) {
            const form = make([data.field])
            const record = {}
            record[data.field.key] = data.stored
            form.load(record)
            const field = editor(form, data.field.key)
            compare(field.text, data.stored)
            compare(form.values()[data.field.key], data.stored)
            compare(form.dirty, false)

            compare(form.validate(), data.message === "")
            compare(form.errors[data.field.key], data.message || undefined)
            compare(field.text, data.stored)

            field.forceActiveFocus()
            field.cursorPosition = field.length
            keyClick(Qt.Key_Z)
            compare(field.text, data.stored)
            keyClick(Qt.Key_Backspace)
            const shorter = data.stored.substring(0, data.stored.length - 1)
            compare(field.text, shorter)
            compare(form.dirty, true)
            keyClick(Qt.Key_Z)
            compare(field.text, shorter)

            // The next record starts from its own length again.
            form.load(record)
            compare(field.text, data.stored)
            compare(form.dirty, false)
        }

        function test_textAreaCutKeepsSurrogatePairs() {
            const form = make([{ key: "note", label: "Not", multiline: true, maxLength: 5 }])
            const area = editor(form, "note")
            area.insert(0, "abcd\uD83D\uDE00zz")
            compare(area.text, "abcd")
        }

        function test_textArea() {
            const form = make([{ key: "note", label: "Not", multiline: true }])
            const area = editor(form, "note")
            compare(area.implicitHeight, 110)
            compare(area.textFormat, TextEdit.PlainText)
            compare(area.wrapMode, TextEdit.Wrap)
            compare(area.selectByMouse, true)
            compare(area.placeholderText, "")
            compare(area.background.radius, 8)
            verify(Qt.colorEqual(area.background.border.color, Theme.strongLine))
            form.setFieldError("note", "Bu alanı doldurun.")
            tryCompare(area, "activeFocus", true)
            verify(Qt.colorEqual(area.background.border.color, Theme.focus))
            compare(message(form, "note").text, "Bu alanı doldurun.")
            area.focus = false
            verify(Qt.colorEqual(area.background.border.color, Theme.strongLine),
                   "a text area's border shows no error")
        }

        function test_loadReportsOnlyTextAreaEdits_data() {
            return [
                { tag: "text area", field: { key: "note", label: "Not", multiline: true }, value: "yeni", edits: 1 },
                { tag: "text field", field: { key: "name", label: "Ad" }, value: "yeni", edits: 0 },
                { tag: "date", field: { key: "start_date", label: "Başlangıç" }, value: "2026-03-05", edits: 0 },
                { tag: "select", field: { key: "kind", label: "Tür",
                                          choices: [{ label: "A", value: "a" }, { label: "B", value: "b" }] },
                  value: "b", edits: 0 },
            ]
        }
        function test_loadReportsOnlyTextAreaEdits(data) {
            const form = make([data.field])
            const edited = spy(form, "edited")
            const record = {}
            record[data.field.key] = data.value
            form.load(record)
            compare(edited.count, data.edits)
            compare(form.values()[data.field.key], data.value)
        }

        function test_impossibleDateShowsOnlyOnValidate() {
            const form = make([{ key: "start_date", label: "Başlangıç" },
                               { key: "end_date", label: "Bitiş", notBefore: "start_date",
                                 dateOrderMessage: "Bitiş başlangıçtan önce olamaz." }])
            const start = editor(form, "start_date")
            const input = findChild(start, "hr_start_dateInput")
            typeInto(input, "31.02.2026")
            compare(start.text, "31.02.2026")
            compare(start.errorText, "", "no live check in the form")
            compare(input.errorText, "")
            compare(message(form, "start_date").visible, false)

            compare(form.validate(), false)
            compare(form.errors.start_date, "Tarihi GG.AA.YYYY biçiminde girin veya takvimden seçin.")
            compare(message(form, "start_date").text, form.errors.start_date)
            compare(start.errorText, form.errors.start_date)
            compare(input.errorText, form.errors.start_date)
            compare(form.validationMessage, "İşaretlenen alanları kontrol edin.")

            // The order check reads the other field's current value.
            clearAndType(input, "10.03.2026")
            compare(form.errors.start_date, undefined, "editing removes the message")
            clearAndType(findChild(editor(form, "end_date"), "hr_end_dateInput"), "09.03.2026")
            compare(form.validate(), false)
            compare(form.errors.end_date, "Bitiş başlangıçtan önce olamaz.")
            compare(form.errors.start_date, undefined)
        }

        function test_errorForFormats_data() {
            return [
                { tag: "date key checked as date", field: { key: "paid_on", label: "Ödeme" }, value: "2026-02-30",
                  message: "Geçerli bir takvim tarihi girin." },
                { tag: "own format", field: { key: "paid_on", label: "Ödeme", format: "month" }, value: "2026-02-10",
                  message: "Maaş ayı için ayın ilk gününü seçin; örn. 01.10.2026." },
                { tag: "no format", field: { key: "code", label: "Kod" }, value: "2026-02-30", message: "" },
                { tag: "time", field: { key: "ends", label: "Bitiş", format: "time" }, value: "9:30",
                  message: "Saati SS:DD biçiminde girin; örn. 09:30." },
                { tag: "scale", field: { key: "qty", label: "Miktar", scale: 3, positive: true }, value: "0",
                  message: "Bu değer sıfırdan büyük olmalı." },
            ]
        }
        function test_errorForFormats(data) {
            const form = make([data.field])
            compare(form.errorFor(data.field, data.value), data.message)
            compare(data.field.format, data.tag === "own format" ? "month" : data.tag === "time" ? "time" : undefined,
                    "the descriptor itself is not changed")
        }

        function test_compareDecimal() {
            const form = make([])
            compare(form.compareDecimal("1,5", "1.50"), 0)
            compare(form.compareDecimal("10", "9.9999"), 1)
            compare(form.compareDecimal("", "0"), -1)
        }

        function test_validateWithAdvancedField() {
            const form = make([{ key: "name", label: "Ad" },
                               { key: "iban", label: "IBAN", advanced: true, required: true },
                               { key: "note_code", label: "Kod", advanced: true, minLength: 3 }],
                              { showAdvanced: false })
            const iban = editor(form, "iban")
            compare(iban.visible, false)
            const revealed = spy(form, "revealRequested")
            form.load({ note_code: "ab" })
            compare(form.validate(), false)
            compare(form.showAdvanced, true)
            compare(Object.keys(form.errors).sort(), ["iban", "note_code"])
            compare(form.errors.note_code, "En az 3 karakter girin.")
            compare(iban.activeFocus, false, "the focus moves only on the next turn")
            compare(revealed.count, 0)
            tryCompare(iban, "activeFocus", true)
            tryCompare(revealed, "count", 1)
            compare(revealed.signalArguments[0][0], iban)
            compare(iban.visible, true)
        }

        function test_validatePassing() {
            const form = make([{ key: "name", label: "Ad", required: true }, { key: "city", label: "Şehir" }])
            form.load({ name: "Ali" })
            const revealed = spy(form, "revealRequested")
            form.setFieldError("city", "Bu şehirde şube yok.")
            tryCompare(revealed, "count", 1)
            compare(form.validationMessage, "İşaretlenen alanları kontrol edin.")
            editor(form, "name").focus = false
            compare(form.validate(), true)
            compare(Object.keys(form.errors).length, 0)
            compare(form.validationMessage, "")
            compare(message(form, "city").visible, false)
            wait(30)
            compare(revealed.count, 1, "no focus move after a passing validation")
        }

        function test_hiddenAdvancedRowsContribute() {
            const form = make([{ key: "a", label: "A" }, { key: "b", label: "B", advanced: true, initial: "gizli" },
                               { key: "a", label: "A again", initial: "later" }],
                              { showAdvanced: false })
            const values = form.values()
            compare(Object.keys(values), ["a", "b"])
            compare(values.b, "gizli")
            compare(values.a, "later", "the later descriptor with the same key wins")
        }

        function test_setFieldError() {
            const form = make([{ key: "name", label: "Ad" }, { key: "city", label: "Şehir" }])
            const edited = spy(form, "edited")
            const revealed = spy(form, "revealRequested")
            form.setFieldError("name", "Bu ad kullanılıyor.")
            form.setFieldError("city", "Şehir seçin.")
            compare(form.validationMessage, "İşaretlenen alanları kontrol edin.")
            compare(editor(form, "name").errorText, "Bu ad kullanılıyor.")
            compare(editor(form, "name").Accessible.description, "Bu ad kullanılıyor.")
            compare(message(form, "name").text, "Bu ad kullanılıyor.")
            tryCompare(editor(form, "city"), "activeFocus", true)

            typeInto(editor(form, "city"), "x")
            compare(edited.count, 1)
            compare(form.errors.city, undefined)
            compare(form.errors.name, "Bu ad kullanılıyor.", "editing another field keeps the message")
            typeInto(editor(form, "name"), "y")
            compare(form.errors.name, undefined)
            compare(form.validationMessage, "")
            compare(edited.count, 2)
        }

        // The fields the server refused are told under each, by key or by the
        // last part of their path (a line's field is not the form's); the
        // form's own check comes first; an edit takes the refusal of that
        // field away until the next refusal, even of the same fields.
        function test_refusedFields() {
            const form = make([{ key: "name", label: "Ad" }, { key: "amount", label: "Tutar" },
                               { key: "quantity", label: "Miktar" }, { key: "note", label: "Not" }])
            const refused = "Sunucu bu değeri kabul etmedi."
            form.refused = ["name", "payment.amount", "lines.0.quantity", "iban"]
            form.refusals = 1
            compare(message(form, "name").text, refused)
            compare(editor(form, "name").errorText, refused)
            compare(message(form, "amount").text, refused)
            compare(message(form, "quantity").text, "")
            compare(message(form, "note").text, "")
            compare(form.validationMessage, "", "a refusal is the server's, not the form's check")
            tryCompare(editor(form, "name"), "activeFocus", true)

            form.setFieldError("amount", "Tutar girin.")
            compare(message(form, "amount").text, "Tutar girin.")
            typeInto(editor(form, "name"), "A")
            compare(message(form, "name").text, "")
            compare(message(form, "amount").text, "Tutar girin.")

            // The same list again is not a new refusal; a new answer is.
            form.refused = ["name", "payment.amount", "lines.0.quantity", "iban"]
            compare(message(form, "name").text, "")
            form.refusals = 2
            compare(message(form, "name").text, refused)
            form.refused = []
            compare(message(form, "name").text, "")
        }

        // Forms of one page share the refusal: the focus goes to the refused
        // field of the one above and stays there, whichever form hears of the
        // refusal first.
        function test_refusalOverSeveralFormsFocusesTheFirst_data() {
            return [
                { tag: "the upper form first", lowerFirst: false },
                { tag: "the lower form first", lowerFirst: true },
            ]
        }
        function test_refusalOverSeveralFormsFocusesTheFirst(data) {
            const upper = make([{ key: "tax_number", label: "Vergi numarası" }], { prefix: "upper", width: 300 })
            const lower = make([{ key: "invoice_prefix", label: "Seri" }], { prefix: "lower", y: 200, width: 300 })
            const forms = data.lowerFirst ? [lower, upper] : [upper, lower]
            for (const form of forms)
                form.refused = ["tax_number", "invoice_prefix"]
            for (const form of forms)
                form.refusals = 1
            tryCompare(editor(upper, "tax_number"), "activeFocus", true)
            wait(0)
            verify(editor(upper, "tax_number").activeFocus, "the first refused field keeps the focus")
            compare(message(lower, "invoice_prefix").text, "Sunucu bu değeri kabul etmedi.")
        }

        function test_focusFieldIgnoresUnknownKey() {
            const form = make([{ key: "name", label: "Ad" }])
            const revealed = spy(form, "revealRequested")
            form.focusField("nope")
            wait(30)
            compare(revealed.count, 0)
        }

        function test_focusControlSkipsDestroyedEditor() {
            const form = make([{ key: "name", label: "Ad" }])
            const revealed = spy(form, "revealRequested")
            form.focusField("name")
            form.fields = [{ key: "other", label: "Diğer" }]
            wait(30)
            compare(revealed.count, 0)
        }

        function test_dirtyCycle() {
            const form = make([{ key: "name", label: "Ad" },
                               { key: "start_date", label: "Başlangıç" },
                               { key: "note", label: "Not", multiline: true }])
            compare(form.loaded, true)
            compare(form.dirty, false, "after creation")
            form.load({ name: "Ali", start_date: "2026-03-05", note: "not" })
            compare(form.dirty, false, "after load")
            const name = editor(form, "name")
            typeInto(name, "k")
            compare(form.dirty, true, "after an edit")
            keyClick(Qt.Key_Backspace)
            compare(name.text, "Ali")
            compare(form.dirty, false, "after restoring the value")

            clearAndType(findChild(editor(form, "start_date"), "hr_start_dateInput"), "06.03.2026")
            compare(form.dirty, true)
            form.load({ name: "Veli" })
            compare(form.dirty, false, "after the next load")
            compare(form.values().start_date, "")
            compare(form.snapshot.name, "Veli")
            editor(form, "note").text = "yeni"
            compare(form.dirty, true)
            form.load(form.snapshot)
            compare(form.dirty, false, "reset by loading the snapshot again")
        }

        function test_loadNull_data() {
            return [
                { tag: "null", record: null },
                { tag: "undefined", record: undefined },
                { tag: "empty record", record: {} },
            ]
        }
        function test_loadNull(data) {
            const form = make([{ key: "name", label: "Ad", initial: "Yeni" }, { key: "city", label: "Şehir" }])
            form.load({ name: "Ali", city: "Bursa" })
            form.setFieldError("city", "Hata")
            const token = form.resetToken
            form.load(data.record)
            compare(form.resetToken, token + 1)
            compare(JSON.stringify(form.snapshot), "{}")
            compare(Object.keys(form.errors).length, 0)
            compare(editor(form, "name").text, "Yeni")
            compare(editor(form, "city").text, "")
            compare(form.loaded, true)
            compare(form.dirty, false)
        }

        function test_focusFirst_data() {
            return [
                { tag: "first empty required", record: { a: "x" }, showAdvanced: true, expected: "b" },
                { tag: "skips hidden advanced", record: { a: "x", b: "y" }, showAdvanced: false, expected: "a" },
                { tag: "required advanced shown", record: { a: "x", b: "y" }, showAdvanced: true, expected: "c" },
                { tag: "all filled", record: { a: "x", b: "y", c: "z" }, showAdvanced: true, expected: "a" },
                { tag: "blank counts as empty", record: { a: "x", b: "   " }, showAdvanced: true, expected: "b" },
            ]
        }
        function test_focusFirst(data) {
            const form = make([{ key: "a", label: "A" }, { key: "b", label: "B", required: true },
                               { key: "c", label: "C", required: true, advanced: true }],
                              { showAdvanced: data.showAdvanced })
            form.load(data.record)
            const revealed = spy(form, "revealRequested")
            form.focusFirst()
            tryCompare(revealed, "count", 1)
            compare(revealed.signalArguments[0][0], editor(form, data.expected))
            compare(editor(form, data.expected).activeFocus, true)
            compare(form.showAdvanced, data.showAdvanced)
        }

        function test_focusFirstFalseChoice() {
            const form = make([{ key: "name", label: "Ad" },
                               { key: "active", label: "Etkin", required: true,
                                 choices: [{ label: "Hayır", value: false }, { label: "Evet", value: true }] }])
            form.load({ name: "Ali", active: false })
            compare(form.validate(), true, "false passes the required check")
            const revealed = spy(form, "revealRequested")
            form.focusFirst()
            tryCompare(revealed, "count", 1)
            compare(revealed.signalArguments[0][0], editor(form, "active"), "but draws the focus")
        }

        function test_focusFirstOnHiddenForm() {
            const form = make([{ key: "a", label: "A", required: true }], { visible: false })
            const revealed = spy(form, "revealRequested")
            form.focusFirst()
            wait(30)
            compare(revealed.count, 0)
            const empty = make([])
            empty.focusFirst()
        }

        function test_columns_data() {
            return [
                { tag: "639", width: 639, columns: 1 },
                { tag: "640", width: 640, columns: 2 },
                { tag: "320", width: 320, columns: 1 },
            ]
        }
        function test_columns(data) {
            const form = make([{ key: "a", label: "A" }, { key: "b", label: "B" },
                               { key: "note", label: "Not", multiline: true }, { key: "c", label: "C" }],
                              { width: data.width })
            waitForItemPolished(form)
            const a = editor(form, "a"), b = editor(form, "b"), note = editor(form, "note"),
                  c = editor(form, "c")
            const posA = a.mapToItem(form, 0, 0), posB = b.mapToItem(form, 0, 0)
            const posNote = note.mapToItem(form, 0, 0), posC = c.mapToItem(form, 0, 0)
            if (data.columns === 1) {
                compare(posB.x, posA.x)
                verify(posB.y > posA.y)
                compare(a.width, data.width)
            } else {
                compare(posB.y, posA.y)
                verify(Math.abs(a.width - b.width) <= 1, "the columns share the width: " + a.width + " " + b.width)
                fuzzyCompare(posB.x, a.width + 8, 1)
                verify(posNote.y > posA.y)
                compare(posC.x, posA.x, "the row after the text area starts a new line")
            }
            compare(posNote.x, 0)
            compare(note.width, data.width, "the text area spans every column")
            compare(form.implicitHeight > 0, true)
            compare(form.height, form.implicitHeight)
        }

        function test_rowLayout() {
            const form = make([{ key: "a", label: "A" }, { key: "b", label: "B" }], { width: 400 })
            waitForItemPolished(form)
            const row = editor(form, "a").parent.parent
            compare(row.spacing, 6)
            verify(Qt.colorEqual(label(form, "a").color, Theme.ink))
            const line = message(form, "a")
            compare(line.visible, false)
            compare(line.font.pixelSize, 12)
            verify(Qt.colorEqual(line.color, Theme.danger))
            compare(line.textFormat, Text.PlainText)
            const posA = editor(form, "a").mapToItem(form, 0, 0)
            const labelB = label(form, "b").mapToItem(form, 0, 0)
            fuzzyCompare(labelB.y - (posA.y + editor(form, "a").height), 6, 1)
        }

        function test_newFieldsRebuildFromSnapshot() {
            const form = make([{ key: "name", label: "Ad" }])
            form.load({ name: "Ali", amount: "12,5" })
            form.setFieldError("name", "Hata")
            const baseline = form.initialValues
            form.fields = [{ key: "amount", label: "Tutar" }, { key: "rate", label: "Oran", initial: "18" }]
            compare(editor(form, "name"), null)
            compare(editor(form, "amount").text, "12,5")
            compare(editor(form, "rate").text, "18")
            compare(form.errors.name, "Hata", "errors stay until the next load")
            compare(form.initialValues, baseline, "the baseline stays until the next load")
            form.load(form.snapshot)
            compare(form.dirty, false)
        }
    }
}
