import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtTest
import Yarnelit
import YarnelitTest
import "../support"

// Page bodies and dialogs built when they are first needed: the kit's
// PageBody and LazyDialog on their own, and the main window, whose pages
// build their bodies the first time each is shown and keep them.
Item {
    id: scene
    width: 800
    height: 600

    Component {
        id: pageComponent
        Item {
            id: page
            property string label: "ilk"
            readonly property alias body: fileBody
            readonly property alias inPlace: inPlaceBody
            readonly property alias dialog: lazyDialog
            anchors.fill: parent

            PageBody {
                id: fileBody
                file: Qt.resolvedUrl("../support/PageBodyProbe.qml")
            }
            PageBody {
                id: inPlaceBody
                Text {
                    objectName: "inPlaceText"
                    text: page.label
                }
            }
            LazyDialog {
                id: lazyDialog
                Dialog {
                    objectName: "probeDialog"
                    width: 200
                    height: 100
                }
            }
        }
    }

    // A page whose body is a layout with a layout inside it: the inner
    // layout's first item grows with `grown`, and the item below it shows
    // when `shown` is set.
    Component {
        id: nestedPageComponent
        Item {
            id: nestedPage
            property real grown: 10
            property bool shown: false
            readonly property alias body: nestedBody
            anchors.fill: parent

            PageBody {
                id: nestedBody
                ColumnLayout {
                    objectName: "outerLayout"
                    spacing: 0
                    ColumnLayout {
                        objectName: "innerLayout"
                        Layout.fillWidth: true
                        spacing: 0
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: nestedPage.grown
                        }
                        Rectangle {
                            objectName: "shownLater"
                            Layout.fillWidth: true
                            implicitHeight: 20
                            visible: nestedPage.shown
                        }
                    }
                }
            }
        }
    }

    StepIncubation {
        id: incubation
    }

    // A page area like the window's workspace: it has its pages' bodies
    // built in frames.
    Component {
        id: pageAreaComponent
        Item {
            readonly property bool buildsPagesInFrames: true
            anchors.fill: parent
        }
    }

    Component {
        id: holderComponent
        Item {
            visible: false
        }
    }

    Component {
        id: mainComponent
        Main {}
    }

    QmlTestBackend {
        id: server
    }

    TestCase {
        name: "PageBodies"
        when: windowShown

        function cleanup() {
            incubation.release()
            Theme.inWorkspace = false
        }

        function hiddenPage() {
            return createTemporaryObject(pageComponent, scene, { visible: false })
        }

        function test_bodyBuiltWhenFirstShownAndKept() {
            const page = hiddenPage()
            verify(!page.body.built)
            compare(findChild(page, "probeBody"), null)
            compare(findChild(page, "inPlaceText"), null)

            page.visible = true
            verify(page.body.built)
            const body = findChild(page, "probeBody")
            verify(body !== null)
            compare(body.page, page, "the body's file gets the page")
            compare(findChild(body, "probeText").text, "ilk")
            compare(findChild(page, "inPlaceText").text, "ilk")
            compare(body.width, page.width, "the body fills the page")

            page.visible = false
            page.label = "ikinci"
            page.visible = true
            verify(findChild(page, "probeBody") === body, "kept, not built again")
            compare(findChild(body, "probeText").text, "ikinci")
        }

        // A parent that is hidden hides the page too: shown means on screen.
        function test_bodyWaitsForAHiddenParent() {
            const holder = createTemporaryObject(holderComponent, null)
            const page = pageComponent.createObject(holder)
            verify(!page.body.built)
            holder.parent = scene
            verify(!page.body.built)
            holder.visible = true
            verify(page.body.built)
        }

        // An entry function can build the body before the page is shown.
        function test_ensureBuildsAHiddenBody() {
            const page = hiddenPage()
            const body = page.body.ensure()
            verify(body !== null)
            compare(body.objectName, "probeBody")
            verify(page.body.ensure() === body)
            verify(!page.inPlace.built, "only the body asked for")
        }

        // In the workspace's page area a body is made a little in each frame:
        // the call that shows the page returns before it is whole, frames
        // go on, and what needs the body before then finishes it at once.
        function test_bodyInThePageAreaIsBuiltInFrames() {
            const area = createTemporaryObject(pageAreaComponent, scene)
            const page = pageComponent.createObject(area, { visible: false })
            page.visible = true
            verify(!page.body.built, "not made in the call that shows it")
            compare(findChild(page, "probeBody"), null)
            tryVerify(() => page.body.built, 5000, "made over the next frames")
            const body = findChild(page, "probeBody")
            compare(body.page, page, "the body's file gets the page")
            compare(body.width, page.width)

            const second = pageComponent.createObject(area, { visible: false, label: "ikinci" })
            second.visible = true
            verify(!second.body.built)
            const forced = second.body.ensure()
            verify(second.body.built, "ensure() finishes the build under way")
            compare(forced.objectName, "probeBody")
            compare(findChild(forced, "probeText").text, "ikinci")
            wait(50)
            verify(second.body.item === forced, "built once")
        }

        // The window runs between the completion of a layout inside another
        // and that of the outer one while a body is made in frames; an item
        // of the inner layout that changes just then must not leave the
        // inner layout unarranged: what it shows later takes its place
        // below the others, and the layout around it gives it its new height.
        function test_nestedLayoutChangedWhileTheBodyIsMade() {
            const area = createTemporaryObject(pageAreaComponent, scene)
            verify(incubation.hold(area))
            const page = nestedPageComponent.createObject(area, { visible: false })
            page.visible = true
            let changed = false
            for (let step = 0; step < 1000 && !page.body.built; ++step) {
                incubation.step()
                const inner = findChild(page, "innerLayout")
                const outer = findChild(page, "outerLayout")
                if (!changed && inner && outer && incubation.complete(inner)
                        && !incubation.complete(outer)) {
                    page.grown = 30
                    changed = true
                }
            }
            incubation.release()
            verify(changed, "the inner layout was complete before the outer one")
            verify(page.body.built)
            verify(Frames.next(page))
            page.shown = true
            const later = findChild(page, "shownLater")
            const inner = findChild(page, "innerLayout")
            tryVerify(() => later.y === 30 && inner.height === 50, 2000,
                      "shown below the grown item at 30, the inner layout 50 high; at "
                      + later.y + ", " + inner.height + " high")
        }

        // A body still being made in frames when the session ends is left
        // unmade: the window drops the ended session's workspace with its
        // pages, and a body finished after that would find its page gone.
        function test_bodyBeingMadeIsLeftWhenTheSessionEnds() {
            Theme.inWorkspace = true
            const area = createTemporaryObject(pageAreaComponent, scene)
            verify(incubation.hold(area))
            const page = pageComponent.createObject(area, { visible: false })
            page.visible = true
            incubation.step()
            verify(!page.body.built)
            Theme.inWorkspace = false
            // Whatever the frames that follow would have made of it.
            for (let step = 0; step < 1000 && !page.body.built; ++step)
                incubation.step()
            incubation.release()
            verify(!page.body.built)
            compare(findChild(page, "probeBody"), null)

            // A body already made stays as it is.
            Theme.inWorkspace = true
            const shown = pageComponent.createObject(area, { visible: false })
            shown.visible = true
            tryVerify(() => shown.body.built, 5000)
            Theme.inWorkspace = false
            verify(shown.body.built)
        }

        function test_lazyDialog() {
            const page = createTemporaryObject(pageComponent, scene)
            const lazy = page.dialog
            verify(!lazy.built)
            compare(lazy.opened, false)
            lazy.close()
            verify(!lazy.built, "closing a dialog never opened builds nothing")
            compare(findChild(page, "probeDialog"), null)

            lazy.open()
            const dialog = findChild(page, "probeDialog")
            verify(dialog !== null)
            tryCompare(lazy, "opened", true)
            lazy.close()
            tryCompare(dialog, "visible", false)
            compare(lazy.opened, false)
            verify(lazy.ensure() === dialog, "kept")
        }

        // The main window builds its pages at sign-in and the body of each as
        // it is first shown: the start page at sign-in, every other page at
        // its first visit, each once in a session. A sign-out drops them: the
        // next session builds its own.
        function test_mainWindowBuildsPagesAsTheyAreShown() {
            const window = createTemporaryObject(mainComponent, null)
            const app = findChild(window, "appController")
            compare(findChild(window.contentItem, "workspacePages"), null, "no page before sign-in")
            const header = slot => window.findHeader(findChild(window.contentItem, "workspacePages").children[slot])

            server.route("POST", "/api/v1/auth/login", { access_token: "tok-bodies", expires_in: 900 })
            server.route("GET", "/api/v1/auth/me", { username: "ayse", role: "MASTER", id: "u-1", hr_access: true })
            app.session.login(server.serverAddress, "ayse", "parola")
            tryCompare(app.session, "authenticated", true)
            tryVerify(() => header(0) !== null, 5000, "the start page shows at sign-in")
            for (let slot = 1; slot < 27; ++slot)
                compare(header(slot), null, "slot " + slot + " not shown yet")

            window.navigate(7)
            tryVerify(() => header(7) !== null, 5000, "the users page is built")
            const users = header(7)
            compare(users.title, "Kullanıcı defteri")
            compare(window.currentScreenTitle, "Kullanıcı defteri")
            compare(header(4), null)
            window.navigate(4)
            window.navigate(7)
            verify(header(7) === users, "a repeated visit builds nothing")

            app.session.logout()
            tryCompare(app.session, "authenticated", false)
            tryCompare(window, "workspaceParts", null)
            app.session.login(server.serverAddress, "ayse", "parola")
            tryCompare(app.session, "authenticated", true)
            tryVerify(() => header(0) !== null, 5000, "the start page shows at the next sign-in")
            compare(header(7), null, "the next session has not shown the users page yet")
            window.navigate(7)
            tryVerify(() => header(7) !== null, 5000)
            verify(header(7) !== users, "built again for the next session")
            compare(window.currentScreenTitle, "Kullanıcı defteri")
            app.session.logout()
        }
    }
}
