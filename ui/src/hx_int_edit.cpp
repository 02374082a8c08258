/*
 * An integer line edit keeps a last good value clamped to [min_, max_] and drops typed printable
 * characters other than digits and minus signs. Value() parses the text on demand; focus-out
 * writes back the clamped parse and emits Left.
 */
#include "ui/hx_int_edit.h"

#include <QKeyEvent>
#include <algorithm>
#include <limits>

THxIntEdit::THxIntEdit(QWidget* parent) : QLineEdit(parent) {
    SetValue(0);
}

int32_t THxIntEdit::Value() const {
    const QString text = this->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Empty text reads as 0. Text that does not parse, such as "-" or "12-3", reads as the last
    // stored value_. The result is not clamped here; leaving the field clamps it.
    return ok ? value : value_;
}

void THxIntEdit::SetValue(int32_t value) {
    value_ = std::clamp(value, min_, max_);
    setText(QString::number(value_));
}

void THxIntEdit::SetMin(int32_t value) {
    min_ = value;
    // Keeps min_ <= max_. Setting min 10 on [0,5] gives [10,10], and the value clamps to 10.
    max_ = std::max(max_, value);
    SetValue(value_);
}

void THxIntEdit::SetMax(int32_t value) {
    max_ = value;
    min_ = std::min(min_, value);
    SetValue(value_);
}

void THxIntEdit::SetFullRange() {
    SetMin(std::numeric_limits<int32_t>::min());
    SetMax(std::numeric_limits<int32_t>::max());
}

void THxIntEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool digit = !text.isEmpty() && text[0] >= u'0' && text[0] <= u'9';
    // Only single printable characters are filtered, so editing keys, control shortcuts and
    // multi-character input reach the line edit.
    if (text.size() == 1 && text[0].unicode() >= 32 && !digit && text[0] != u'-') {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void THxIntEdit::focusInEvent(QFocusEvent* event) {
    // Records the value on entry, so unparseable text typed later falls back to it.
    value_ = Value();
    QLineEdit::focusInEvent(event);
}

void THxIntEdit::focusOutEvent(QFocusEvent* event) {
    SetValue(Value());
    QLineEdit::focusOutEvent(event);
    // Left is emitted after the text has been normalised.
    emit Left();
}
