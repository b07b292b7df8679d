.pragma library

// The dialog frames that are open, the top-most last. In Qt 6.4 a modal
// dialog keeps the mouse wheel from every dialog opened over it (a record
// picker's result list over a line editor, say): while a frame has another
// over it, it is modeless and only dimmed. The top frame is modal and blocks
// the window and the frames below all the same.
var frames = []

function opened(frame) {
    closed(frame)
    if (frames.length > 0)
        frames[frames.length - 1].covered = true
    frames.push(frame)
}

function closed(frame) {
    const index = frames.indexOf(frame)
    if (index < 0)
        return
    frames.splice(index, 1)
    frame.covered = false
    if (index === frames.length && frames.length > 0)
        frames[frames.length - 1].covered = false
}
