import QtQuick
import QtTest
import Yarnelit
import YarnelitTest
import "../support/Clicks.js" as Clicks
import "../support"
import "../support/Settle.js" as Settle

// Pictures of staff and pay as a person sees them, wide and narrow: the
// employee list, an employee's card on its account, and the payroll entry
// with its SGK details, saved in the artifacts folder.
Rectangle {
    id: scene
    width: 1280
    height: 820
    color: Theme.background

    QmlTestBackend {
        id: backend
    }

    HrFixture {
        id: fixture
        backend: backend
        employees: [
            { "id": "emp-1", "employee_no": "P-0014", "full_name": "Ayşe Yılmaz", "employment_type": "PERMANENT",
              "start_date": "2022-04-01", "is_active": true, "balance": "12450.00" },
            { "id": "emp-2", "employee_no": "P-0021", "full_name": "Mehmet Kaya", "employment_type": "PROJECT",
              "start_date": "2024-09-16", "is_active": true, "balance": "-1300.00" },
            { "id": "emp-3", "employee_no": "P-0027", "full_name": "Zeynep Arslan", "employment_type": "PERMANENT",
              "start_date": "2023-01-09", "is_active": true, "balance": "0.00" },
            { "id": "emp-4", "employee_no": "P-0030", "full_name": "Hasan Çelik", "employment_type": "PROJECT",
              "start_date": "2025-02-03", "is_active": true, "balance": "3240.00" },
            { "id": "emp-5", "employee_no": "P-0009", "full_name": "Elif Şahin", "employment_type": "PERMANENT",
              "start_date": "2019-06-17", "is_active": false, "balance": "0.00" }
        ]
    }

    HrDirectory {
        id: directory
        anchors.fill: parent
        anchors.margins: 8
        controller: backend.hr
    }

    HrOperationDialog {
        id: operation
        controller: backend.hr
        lookup: backend.lookup
    }

    TestCase {
        name: "HrDirectoryScreenshot"
        when: windowShown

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
        }

        function cleanup() {
            operation.close()
            tryCompare(operation, "opened", false)
            if (directory.profile) {
                directory.leaveProfile()
                fixture.settle(this)
            }
            resizeScene(1280, 820)
        }

        function shootList(suffix) {
            tryVerify(() => findChild(directory, "hrDirectoryTableOpen4") !== null)
            save("hr-employee-list" + suffix)
        }
        function shootCard(suffix) {
            directory.open({ "id": "emp-1" })
            tryCompare(directory, "title", "Ayşe Yılmaz")
            fixture.settle(this)
            save("hr-employee-card" + suffix)
        }
        function shootPayroll(suffix) {
            backend.hr.openEmployee("emp-1")
            tryVerify(() => backend.hr.employee.id === "emp-1")
            backend.hr.openJob("job-1")
            tryVerify(() => backend.hr.job.id === "job-1")
            fixture.settle(this)
            operation.task = 5
            operation.begin()
            tryCompare(operation, "opened", true)
            // The details stay open from the wider picture: close them first,
            // so that the click opens them and moves to the gross salary.
            const details = findChild(operation.contentItem, "hrPayrollDetailsButton")
            if (details.text === "Brüt / SGK ayrıntılarını gizle")
                Clicks.press(this, details)
            Clicks.press(this, details)
            tryVerify(() => findChild(operation.contentItem, "hrPayroll_gross_salary").activeFocus, 15000)
            save("hr-payroll-entry" + suffix)
        }

        function test_wide() {
            shootList("")
            shootCard("")
            shootPayroll("")
        }

        function test_narrow() {
            resizeScene(420, 860)
            shootList("-narrow")
            shootCard("-narrow")
            shootPayroll("-narrow")
        }
    }
}
