import QtQuick

// The context card of the selected employee and job: the person's name and
// number, the account balance with what its sign means, and the job a record
// will be linked to. Its users may replace the facts and the badge.
TaskContext {
    id: card

    property var employee: ({})
    property var job: ({})
    // The HR task the card serves: 1 is the job card, 0 and 3 carry no job.
    property int task: -1
    property bool jobLinked: true
    property string operationHint: ""

    readonly property string balance: present(employee ? employee.balance : undefined)
                                      ? String(employee.balance) : ""
    readonly property string balanceMeaning: meaningOf(balance)
    // The balance as one fact: its meaning as the label, the amount as sent.
    readonly property var balanceFact: ({ "label": balanceMeaning + " / TRY", "value": balance, "mono": true })
    readonly property bool employeeLoaded: !!employee && present(employee.id)
    readonly property bool jobLoaded: !!job && present(job.id)

    // Positive: the company owes the employee; negative: the employee owes
    // the company (after an advance, for example).
    function meaningOf(text) {
        if (text === "")
            return "Bakiye bilgisi yok"
        if (/^-?0(\.0+)?$/.test(text))
            return "Hesap dengede"
        if (text.charAt(0) === "-")
            return "Firmanın personelden alacağı"
        return "Firmanın personele borcu"
    }

    function present(value) {
        return value !== undefined && value !== null && String(value) !== ""
    }

    function textOf(record, key) {
        return record && present(record[key]) ? String(record[key]) : ""
    }

    // "code · name" of a job, else its name or title, else "İş".
    function jobText(record) {
        const name = textOf(record, "name") || textOf(record, "title") || "İş"
        const code = textOf(record, "code")
        return code !== "" ? code + " · " + name : name
    }

    function defaultFacts() {
        const list = []
        if (task !== 1 && employeeLoaded) {
            list.push({ "label": "Personel no", "value": textOf(employee, "employee_no") })
            list.push(balanceFact)
        }
        if (jobLoaded)
            list.push({ "label": jobLinked ? "Bağlı iş" : "Seçilen iş · kayda bağlanmayacak",
                        "value": jobText(job) })
        else if (task === 1)
            list.push({ "label": "İş kodu", "value": textOf(job, "code") || "Yeni kayıt" })
        else if (task !== 0 && task !== 3)
            list.push({ "label": "İş bağlantısı", "value": "Genel personel hesabı" })
        return list
    }

    badge: "SEÇİLİ KAYIT / İŞLEM BAĞLAMI"
    // A card names a record only once one is chosen: a new card says it is
    // new, an operation on a person not yet chosen says so.
    title: task === 1 ? (textOf(job, "name") || "Yeni iş kartı")
         : textOf(employee, "full_name") || (task === 0 ? "Yeni personel kartı" : "Personel seçilmedi")
    notice: operationHint
    facts: defaultFacts()
}
