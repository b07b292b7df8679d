import QtQml

// What a line editor's banner tells: the sentence of the line's last check,
// and the field whose value it refuses ("" when it names none). Once the
// person types in that field the sentence no longer speaks of the values on
// screen, and it goes; a sentence of another field, or of none, stays.
QtObject {
    property string text: ""
    property string field: ""

    function refuse(sentence, refusedField) {
        text = sentence
        field = sentence !== "" && refusedField ? refusedField : ""
    }
    function clear() {
        refuse("", "")
    }
    // The person changed `edited`: a refusal of its earlier value goes.
    function fieldEdited(edited) {
        if (text !== "" && field === edited)
            clear()
    }
}
