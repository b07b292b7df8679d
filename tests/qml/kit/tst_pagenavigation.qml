import QtQuick
import QtTest
import Yarnelit
import "../support/Clicks.js" as Clicks

// The test case itself is invisible; pagers live in this visible item.
Item {
    id: scene
    width: 900
    height: 400

    Component {
        id: pagerComponent
        // The figures of a list that was read, unless a test says otherwise.
        PageNavigation { objectName: "list"; x: 10; y: 10; width: 860; read: true }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        name: "PageNavigation"
        when: windowShown

        function make(properties) {
            const pager = createTemporaryObject(pagerComponent, scene, properties || {})
            verify(pager !== null)
            return pager
        }
        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, scene, { target: target, signalName: signalName })
        }
        function part(pager, suffix) {
            return findChild(pager, pager.objectName + suffix)
        }
        // A part built the first time it shows counts as hidden before that.
        function shown(pager, suffix) {
            const item = part(pager, suffix)
            return item !== null && item.visible
        }
        // The pages the flow offers, in order.
        function shownPages(pager) {
            const shown = []
            for (let number = 1; number <= pager.pageCount; ++number) {
                const button = part(pager, "Page" + number)
                if (button !== null)
                    shown.push(number)
            }
            return shown
        }

        function test_go_data() {
            return [
                { tag: "2.5", page: 1, pages: 5, number: 2.5, asked: [] },
                { tag: "99 of 5", page: 1, pages: 5, number: 99, asked: [5] },
                { tag: "-3", page: 3, pages: 5, number: -3, asked: [1] },
                { tag: "-3 on page 1", page: 1, pages: 5, number: -3, asked: [] },
                { tag: "same page", page: 3, pages: 5, number: 3, asked: [] },
                { tag: "NaN", page: 1, pages: 5, number: NaN, asked: [] },
                { tag: "text", page: 1, pages: 5, number: "2", asked: [] },
                { tag: "page beyond the last asks for the last", page: 7, pages: 5, number: 9, asked: [5] },
                { tag: "zero pages", page: 1, pages: 0, number: 2, asked: [] },
            ]
        }
        function test_go(data) {
            const pager = make({ page: data.page, pages: data.pages })
            const requested = spy(pager, "pageRequested")
            pager.go(data.number)
            compare(requested.count, data.asked.length)
            for (let i = 0; i < data.asked.length; ++i)
                compare(requested.signalArguments[i][0], data.asked[i])
            compare(pager.page, data.page, "the pager never changes its own page")
        }

        function test_goWhileBusy() {
            const pager = make({ page: 2, pages: 5, busy: true })
            const requested = spy(pager, "pageRequested")
            pager.go(4)
            pager.go(1)
            compare(requested.count, 0)
        }

        function test_nearbyPages_data() {
            return [
                { tag: "1 of 20", page: 1, pages: 20, first: 1, last: 6 },
                { tag: "10 of 20", page: 10, pages: 20, first: 5, last: 15 },
                { tag: "20 of 20", page: 20, pages: 20, first: 15, last: 20 },
                { tag: "3 of 4", page: 3, pages: 4, first: 1, last: 4 },
                { tag: "7 of 5", page: 7, pages: 5, first: 1, last: 5 },
                { tag: "0 of 20", page: 0, pages: 20, first: 1, last: 6 },
            ]
        }
        function test_nearbyPages(data) {
            const pager = make({ page: data.page, pages: data.pages })
            const expected = []
            for (let n = data.first; n <= data.last; ++n)
                expected.push(n)
            compare(pager.nearbyPages, expected)
            compare(shownPages(pager), expected)
            const current = part(pager, "Page" + pager.currentPage)
            compare(current.primary, true)
            compare(current.Accessible.name, pager.currentPage + ". sayfa")
            compare(current.Accessible.description, "Geçerli sayfa")
            const other = part(pager, "Page" + (pager.currentPage === data.first ? data.last : data.first))
            compare(other.primary, false)
            compare(other.Accessible.description, "Sayfaya git")
            verify(other.width >= 44)
        }

        function test_singlePage_data() {
            return [
                { tag: "0 pages", pages: 0 },
                { tag: "1 page", pages: 1 },
            ]
        }
        function test_singlePage(data) {
            const pager = make({ page: 1, pages: data.pages, total: 7 })
            compare(part(pager, "Summary").text, "Sayfa 1 / 1 · 7 kayıt")
            compare(pager.showNavigation, false)
            compare(shown(pager, "Target"), false)
            compare(shown(pager, "Go"), false)
            compare(shown(pager, "Next"), false)
            compare(shown(pager, "First"), false)
        }

        // A list of one page builds no navigation; a second page brings it,
        // and it stays built when the list shrinks again.
        function test_navigationBuiltForASecondPage() {
            const pager = make({ page: 1, pages: 1, total: 7 })
            compare(part(pager, "Target"), null)
            compare(part(pager, "First"), null)
            pager.pages = 2
            verify(shown(pager, "Target"))
            verify(shown(pager, "Next"))
            verify(shown(pager, "Page2"))
            const next = part(pager, "Next")
            pager.pages = 1
            compare(next.visible, false)
            compare(part(pager, "Next"), next)
        }

        function test_pageBeyondLast() {
            const pager = make({ page: 7, pages: 5, total: 93 })
            const requested = spy(pager, "pageRequested")
            compare(part(pager, "Summary").text, "Sayfa 5 / 5 · 93 kayıt")
            compare(pager.showNavigation, true)
            compare(part(pager, "Next").visible, true)
            compare(part(pager, "ForwardFive").enabled, false)
            compare(part(pager, "Next").enabled, false)
            const asked = [["Last", 5], ["First", 1], ["Previous", 4], ["BackFive", 1]]
            for (let i = 0; i < asked.length; ++i) {
                const button = part(pager, asked[i][0])
                compare(button.enabled, true, asked[i][0])
                Clicks.at(this, button)
                compare(requested.signalArguments[requested.count - 1][0], asked[i][1], asked[i][0])
            }
            compare(requested.count, 4)
        }

        function test_pageZero() {
            const pager = make({ page: 0, pages: 5 })
            compare(pager.currentPage, 1)
            compare(pager.showNavigation, true)
            compare(part(pager, "First").enabled, false)
            compare(part(pager, "Previous").enabled, false)
            compare(part(pager, "BackFive").enabled, false)
            compare(part(pager, "Last").enabled, true)
            compare(part(pager, "Next").enabled, true)
            const requested = spy(pager, "pageRequested")
            Clicks.at(this, part(pager, "Page1"))
            compare(requested.signalArguments[0][0], 1, "page 1 leads into range")
            Clicks.at(this, part(pager, "Next"))
            compare(requested.signalArguments[1][0], 2)
        }

        function test_buttons_data() {
            return [
                { tag: "first page", page: 1, pages: 20,
                  enabled: { First: false, Previous: false, BackFive: false, ForwardFive: true, Next: true, Last: true } },
                { tag: "middle", page: 10, pages: 20,
                  enabled: { First: true, Previous: true, BackFive: true, ForwardFive: true, Next: true, Last: true } },
                { tag: "last page", page: 20, pages: 20,
                  enabled: { First: true, Previous: true, BackFive: true, ForwardFive: false, Next: false, Last: false } },
            ]
        }
        function test_buttons(data) {
            const pager = make({ page: data.page, pages: data.pages })
            for (const name in data.enabled)
                compare(part(pager, name).enabled, data.enabled[name], name)
            compare(part(pager, "First").text, "İlk")
            compare(part(pager, "Previous").text, "‹")
            compare(part(pager, "Previous").Accessible.name, "Önceki sayfa")
            compare(part(pager, "BackFive").text, "\u22125")
            compare(part(pager, "BackFive").Accessible.name, "Beş sayfa geri")
            compare(part(pager, "ForwardFive").text, "+5")
            compare(part(pager, "ForwardFive").Accessible.name, "Beş sayfa ileri")
            compare(part(pager, "Next").text, "›")
            compare(part(pager, "Next").Accessible.name, "Sonraki sayfa")
            compare(part(pager, "Last").text, "Son")
            compare(part(pager, "Last").width, 44)
            compare(part(pager, "Go").text, "Git")
        }

        function test_jumps_data() {
            return [
                { tag: "+5 from 10", page: 10, button: "ForwardFive", asked: 15 },
                { tag: "+5 near the end", page: 18, button: "ForwardFive", asked: 20 },
                { tag: "-5 near the start", page: 3, button: "BackFive", asked: 1 },
                { tag: "next", page: 10, button: "Next", asked: 11 },
                { tag: "previous", page: 10, button: "Previous", asked: 9 },
                { tag: "page number", page: 10, button: "Page13", asked: 13 },
            ]
        }
        function test_jumps(data) {
            const pager = make({ page: data.page, pages: 20 })
            const requested = spy(pager, "pageRequested")
            Clicks.at(this, part(pager, data.button))
            compare(requested.count, 1)
            compare(requested.signalArguments[0][0], data.asked)
            compare(pager.page, data.page)
        }

        function test_sizeChoice_data() {
            return [
                { tag: "size listed", sizes: [20, 50, 100], size: 50, shown: true, text: "50 kayıt" },
                { tag: "size not listed falls back to the first", sizes: [20, 50, 100], size: 30, shown: true,
                  text: "20 kayıt" },
                { tag: "one size", sizes: [20], size: 20, shown: false },
                { tag: "no sizes", sizes: [], size: 20, shown: false },
            ]
        }
        function test_sizeChoice(data) {
            const pager = make({ pageSizes: data.sizes, pageSize: data.size })
            const choice = part(pager, "Size")
            compare(choice.visible, data.shown)
            if (!data.shown)
                return
            compare(choice.displayText, data.text)
            compare(choice.width, 100)
            compare(choice.Accessible.name, "Sayfa başına kayıt sayısı")
            compare(choice.textAt(2), "100 kayıt")
        }

        function test_sizeRequest() {
            const pager = make({ pageSizes: [20, 50, 100], pageSize: 20 })
            const requested = spy(pager, "pageSizeRequested")
            const choice = part(pager, "Size")
            choice.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(requested.count, 1)
            compare(requested.signalArguments[0][0], 50)
            compare(choice.displayText, "20 kayıt", "shows the host's size until the host changes it")
            pager.pageSize = 50
            compare(choice.displayText, "50 kayıt")
            pager.pageSize = 100
            compare(choice.displayText, "100 kayıt")
        }

        function test_busy() {
            const pager = make({ page: 10, pages: 20, total: 400, busy: true, pageSizes: [20, 50, 100] })
            compare(part(pager, "Summary").text, "Kayıtlar yükleniyor…")
            const names = ["Size", "Target", "Go", "First", "Previous", "BackFive", "Page10", "Page12", "ForwardFive",
                           "Next", "Last"]
            for (let i = 0; i < names.length; ++i)
                compare(part(pager, names[i]).enabled, false, names[i])
            pager.busy = false
            compare(part(pager, "Summary").text, "Sayfa 10 / 20 · 400 kayıt")
            for (let i = 0; i < names.length; ++i)
                compare(part(pager, names[i]).enabled, true, names[i])
        }

        // A write of the list held: the pages wait, the bar keeps its
        // figures (it is not loading) and says why; busy or not.
        function test_lockedWithItsReason_data() {
            return [
                { tag: "held", busy: false },
                { tag: "held while the write runs", busy: true }
            ]
        }
        function test_lockedWithItsReason(data) {
            const pager = make({ page: 10, pages: 20, total: 400, busy: data.busy, pageSizes: [20, 50, 100],
                                 lockReason: "Sayfalar bekliyor." })
            const requested = spy(pager, "pageRequested")
            compare(part(pager, "Summary").text, "Sayfa 10 / 20 · 400 kayıt")
            compare(part(pager, "Lock").visible, true)
            compare(part(pager, "Lock").text, "Sayfalar bekliyor.")
            const names = ["Size", "Target", "Go", "First", "Previous", "BackFive", "Page10", "Page12", "ForwardFive",
                           "Next", "Last"]
            for (let i = 0; i < names.length; ++i)
                compare(part(pager, names[i]).enabled, false, names[i])
            pager.go(12)
            compare(requested.count, 0)
            pager.lockReason = ""
            pager.busy = false
            compare(part(pager, "Lock").visible, false)
            compare(part(pager, "Next").enabled, true)
        }

        function test_summary() {
            const summary = part(make({ page: 2, pages: 3, total: 45 }), "Summary")
            compare(summary.text, "Sayfa 2 / 3 · 45 kayıt")
            compare(summary.textFormat, Text.PlainText)
            compare(summary.font.pixelSize, 11)
            verify(Qt.colorEqual(summary.color, Theme.muted))
        }

        // A count, and pages to go to, only for a list that was read.
        function test_summaryClaimsNoCountWithoutARead_data() {
            return [
                { tag: "read", read: true, failed: false, busy: false, total: 0, pages: 1,
                  text: "Sayfa 1 / 1 · 0 kayıt" },
                { tag: "read, three pages", read: true, failed: false, busy: false, total: 45, pages: 3,
                  text: "Sayfa 1 / 3 · 45 kayıt", navigation: true },
                { tag: "not read yet", read: false, failed: false, busy: false, total: 0, pages: 1, text: "" },
                { tag: "not read, three pages known before", read: false, failed: false, busy: false, total: 45,
                  pages: 3, text: "" },
                { tag: "read, then failed", read: true, failed: true, busy: false, total: 0, pages: 1, text: "" },
                { tag: "never read and failed", read: false, failed: true, busy: false, total: 0, pages: 1,
                  text: "" },
                { tag: "reading", read: false, failed: false, busy: true, total: 0, pages: 1,
                  text: "Kayıtlar yükleniyor…" }
            ]
        }
        function test_summaryClaimsNoCountWithoutARead(data) {
            const pager = make({ page: 1, pages: data.pages, total: data.total, read: data.read, failed: data.failed,
                                 busy: data.busy })
            compare(part(pager, "Summary").text, data.text)
            compare(pager.showNavigation, data.navigation === true)
            compare(shown(pager, "Next"), data.navigation === true)
        }

        function test_targetField() {
            const pager = make({ page: 2, pages: 3 })
            const field = part(pager, "Target")
            const go = part(pager, "Go")
            const requested = spy(pager, "pageRequested")
            compare(field.text, "2")
            compare(field.width, 60)
            compare(field.placeholderText, "Sayfa")
            compare(field.maximumLength, 7)
            compare(field.Accessible.name, "Gidilecek sayfa")
            compare(field.inputMethodHints & Qt.ImhDigitsOnly, Qt.ImhDigitsOnly)

            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_4)
            compare(field.typedPage, 0, "4 is beyond the page count")
            compare(go.enabled, false)
            keyClick(Qt.Key_Return)
            compare(requested.count, 0)
            compare(field.text, "2", "unacceptable input goes back to the current page")

            field.selectAll()
            keyClick(Qt.Key_0)
            compare(field.typedPage, 0)
            compare(go.enabled, false)
            keyClick(Qt.Key_Return)
            compare(requested.count, 0)
            compare(field.text, "2", "unacceptable input goes back to the current page")

            field.selectAll()
            keyClick(Qt.Key_3)
            compare(go.enabled, true)
            keyClick(Qt.Key_Return)
            compare(requested.count, 1)
            compare(requested.signalArguments[0][0], 3)
            compare(field.text, "2", "the field shows the host's page")
            pager.page = 3
            compare(field.text, "3")

            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_1)
            Clicks.at(this, go)
            compare(requested.count, 2)
            compare(requested.signalArguments[1][0], 1)

            // Leaving the field empty shows the current page again, and it follows the host.
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            compare(field.text, "")
            compare(go.enabled, false)
            part(pager, "Next").forceActiveFocus()
            compare(field.text, "3")
            pager.page = 1
            compare(field.text, "1")
        }

        function test_narrowPagerWraps() {
            const pager = make({ page: 10, pages: 20, width: 200 })
            waitForItemPolished(pager)
            const first = part(pager, "First"), last = part(pager, "Last")
            verify(last.mapToItem(pager, 0, 0).y > first.mapToItem(pager, 0, 0).y, "the buttons wrap")
        }

        function test_unnamedPagerUsesBareSuffixes() {
            const pager = make({ objectName: "", page: 1, pages: 3 })
            verify(findChild(pager, "Next") !== null)
            verify(findChild(pager, "Page2") !== null)
        }
    }
}
