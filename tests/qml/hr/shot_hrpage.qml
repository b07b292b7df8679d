import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"
import "../support/Settle.js" as Settle

// Pictures of the HR page as a person sees them: a month's payroll review
// with the balances before and after, the result card, and an employee's
// account history with its correction buttons, saved in the artifacts
// folder.
Rectangle {
    id: scene
    width: 1280
    height: 860
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    HrFixture {
        id: fixture
        backend: backend
    }

    HrPage {
        id: page
        anchors.fill: parent
        anchors.margins: 8
        lookup: backend.lookup
        controller: backend.hr
    }

    TestCase {
        name: "HrPageScreenshot"
        when: windowShown

        function part(name) { return findChild(page, name) }
        function dialog(name) { return part(name) }
        function inDialog(popup, name) {
            return findChild(popup.contentItem, name) || findChild(popup.footer, name)
        }
        function waitOpened(name) {
            tryVerify(() => dialog(name) !== null && dialog(name).opened, 5000, name + " opens")
        }
        function resizeScene(width, height) {
            scene.width = width
            scene.height = height
            tryCompare(scene.Window.window, "width", width)
            tryCompare(scene.Window.window, "height", height)
        }
        function save(name) {
            Settle.window(this, scene)
            grabImage(scene.Window.window.contentItem).save(testArtifacts + "/" + name + ".png")
            const unfit = FitCheck.check(scene.Window.window.contentItem, name)
            verify(unfit.length === 0, unfit.join("\n"))
        }

        function initTestCase() {
            fixture.signIn(this)
            backend.route("POST", "/api/v1/hr/payroll/preview", {
                "expected_hash": "5be07d41a9c2f3e6", "employee_id": "emp-1", "amount_net": "38500.00",
                "balance_before": "12450.00", "balance_after": "50950.00",
                "message": "Mart 2025 maaşı personel alacağına eklenecek." })
            backend.route("POST", "/api/v1/hr/payroll", { "id": "pr-0063", "entry_id": "ent-0114" })
            findChild(page, "hrDirectory").open({ "id": "emp-1" })
            tryVerify(() => backend.hr.employee.id === "emp-1")
            fixture.settle(this)
        }

        function cleanup() {
            page.returnToTasks()
            resizeScene(1280, 860)
        }

        function test_payrollReviewAndResult() {
            page.chooseTask(5, false)
            waitOpened("hrOperationDialog")
            const operation = dialog("hrOperationDialog")
            Frames.next(operation.contentItem)
            const net = inDialog(operation, "hrPayroll_net_salary")
            net.forceActiveFocus()
            for (const character of "38500")
                keyClick(character)
            inDialog(operation, "hrPayrollDetailsButton").clicked()
            const gross = inDialog(operation, "hrPayroll_gross_salary")
            tryVerify(() => gross.activeFocus)
            for (const character of "47250")
                keyClick(character)
            Clicks.at(this, inDialog(operation, "previewHrOperation"))
            waitOpened("hrOperationReview")
            save("hr-payroll-review")

            Clicks.at(this, inDialog(dialog("hrOperationReview"), "postHrOperation"))
            waitOpened("hrOperationResult")
            fixture.settle(this)
            save("hr-payroll-result")
        }

        // Every posted row offers its correction under its whole name.
        function test_accountHistory_data() {
            return [{ tag: "wide", width: 1280, suffix: "" }, { tag: "narrow", width: 420, suffix: "-narrow" }]
        }
        function test_accountHistory(data) {
            resizeScene(data.width, 860)
            page.chooseTask(7, false)
            tryVerify(() => part("hrCorrect0") !== null && part("hrCorrect0").visible)
            fixture.settle(this)
            compare(part("hrCorrect0").text, "Düzelt")
            save("hr-account-history" + data.suffix)
        }

        function test_narrowReview() {
            resizeScene(420, 860)
            page.chooseTask(5, false)
            waitOpened("hrOperationDialog")
            const operation = dialog("hrOperationDialog")
            Frames.next(operation.contentItem)
            const net = inDialog(operation, "hrPayroll_net_salary")
            net.forceActiveFocus()
            for (const character of "38500")
                keyClick(character)
            Clicks.at(this, inDialog(operation, "previewHrOperation"))
            waitOpened("hrOperationReview")
            save("hr-payroll-review-narrow")
        }
    }
}
