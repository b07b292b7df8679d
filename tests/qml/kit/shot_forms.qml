import QtQuick
import QtTest
import YarnelitTest
import Yarnelit
import "../support/Settle.js" as Settle

// Pictures of the date field with its calendar in each mode and of the
// declarative form in two and one columns, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1100
    height: 860
    color: Theme.background

    Column {
        id: fieldsPage
        x: 24
        y: 20
        spacing: 14

        Text {
            text: "Tarih alanları"
            font.family: Theme.bodyFont
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.ink
        }
        Row {
            spacing: 12
            DateField { id: emptyDate; objectName: "empty" }
            DateField { id: plainDate; objectName: "issue"; text: "2026-03-05" }
            DateField { id: timeDate; objectName: "dispatch"; withTime: true; text: "2026-03-05T07:30:00Z" }
            DateField { id: monthDate; objectName: "payroll"; monthOnly: true; text: "2026-10-01"; placeholderText: "01.AA.YYYY" }
        }
        Row {
            spacing: 12
            DateField { id: wrongDate; objectName: "wrong" }
            DateField { objectName: "range"; placeholderText: "Başlangıç · GG.AA.YYYY"; text: "2026-01-15" }
            DateField { objectName: "disabled"; text: "2026-03-05"; enabled: false }
        }
    }

    HrForm {
        id: wideForm
        x: 24
        y: 220
        width: 820
        prefix: "employee"
        visible: false
        showAdvanced: false
        fields: [
            { key: "full_name", label: "Ad soyad", required: true },
            { key: "national_id", label: "T.C. kimlik no *", required: true, maxLength: 11, numeric: true },
            { key: "employment", label: "Çalışma biçimi", required: true,
              choices: [{ label: "Belirtilmedi", value: null }, { label: "Tam zamanlı", value: "FULL" },
                        { label: "Yarı zamanlı", value: "PART" }] },
            { key: "hire_date", label: "İşe giriş tarihi", required: true },
            { key: "payroll_month", label: "İlk maaş ayı", format: "month" },
            { key: "shift_start", label: "Vardiya başlangıcı", format: "time", placeholder: "SS:DD" },
            { key: "gross_salary", label: "Brüt ücret", scale: 2, positive: true, numeric: true },
            { key: "note", label: "Not", multiline: true },
            { key: "iban", label: "IBAN", advanced: true, minLength: 26 },
        ]
    }

    HrForm {
        id: narrowForm
        x: 24
        y: 220
        width: 480
        prefix: "visit"
        visible: false
        fields: [
            { key: "customer", label: "Müşteri", required: true },
            { key: "visit_at", label: "Ziyaret zamanı", format: "datetime", required: true },
            { key: "result", label: "Sonuç", choices: [{ label: "Olumlu", value: "OK" }, { label: "Olumsuz", value: "NO" }] },
            { key: "summary", label: "Özet", multiline: true },
        ]
    }

    TestCase {
        name: "FormsScreenshot"
        when: windowShown

        function typeInto(item, text) {
            item.forceActiveFocus()
            for (let i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }
        function save(tag) {
            Settle.window(this, scene)
            // The whole window, so that dialogs on its overlay are in the picture.
            grabImage(scene.Window.contentItem).save(testArtifacts + "/" + tag + ".png")
            const unfit = FitCheck.check(scene.Window.contentItem, tag)
            verify(unfit.length === 0, unfit.join("\n"))
        }

        function test_dateFields() {
            typeInto(findChild(wrongDate, "wrongInput"), "31.02.2026")
            emptyDate.openCalendar()
            tryCompare(emptyDate, "calendarOpen", true)
            save("datefield-today")
            emptyDate.openCalendar()
            findChild(emptyDate, "emptyCalendar").close()
            tryCompare(emptyDate, "calendarOpen", false)

            plainDate.openCalendar()
            tryCompare(plainDate, "calendarOpen", true)
            Settle.window(this, scene)
            mouseMove(findChild(plainDate, "issueCalendarToday"), 10, 10)
            save("datefield-calendar")
            findChild(plainDate, "issueCalendar").close()
            tryCompare(plainDate, "calendarOpen", false)

            timeDate.openCalendar()
            tryCompare(timeDate, "calendarOpen", true)
            save("datefield-calendar-datetime")
            findChild(timeDate, "dispatchCalendar").close()
            tryCompare(timeDate, "calendarOpen", false)

            monthDate.openCalendar()
            tryCompare(monthDate, "calendarOpen", true)
            save("datefield-calendar-month")
            findChild(monthDate, "payrollCalendar").close()
            tryCompare(monthDate, "calendarOpen", false)
        }

        function test_forms() {
            wideForm.visible = true
            wideForm.load({ full_name: "Ayşe Yılmaz", national_id: "1234567890", gross_salary: "0",
                            note: "İlk hafta eğitimde." })
            typeInto(findChild(wideForm, "employee_hire_dateInput"), "31.02.2026")
            wideForm.validate()
            tryCompare(findChild(wideForm, "employee_employment"), "activeFocus", true)
            save("hrform-wide")
            wideForm.visible = false

            narrowForm.visible = true
            narrowForm.load({ customer: "Ak Tekstil", visit_at: "2026-03-05T07:30:00Z" })
            narrowForm.setFieldError("customer", "Bu müşteri için açık bir iş emri yok.")
            tryCompare(findChild(narrowForm, "visit_customer"), "activeFocus", true)
            save("hrform-narrow")
            narrowForm.visible = false
        }
    }
}
