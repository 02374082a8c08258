#pragma once

// THxIntEdit: a one-line edit for a 32-bit integer between Min and Max. Only digits and "-"
// can be typed; a text that is not a number reads as the value stored last.

#include <QLineEdit>
#include <cstdint>

class THxIntEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit THxIntEdit(QWidget* parent = nullptr);

    // The trimmed text as a decimal integer (0 when empty), or the stored value when the text
    // is no number. Not clamped.
    int32_t Value() const;
    // Clamps `value` to [Min, Max], stores it and shows it.
    void SetValue(int32_t value);
    int32_t Min() const { return min_; }
    int32_t Max() const { return max_; }
    // Raises Max to `value` when it is lower, and applies the stored value again.
    void SetMin(int32_t value);
    // Lowers Min to `value` when it is higher, and applies the stored value again.
    void SetMax(int32_t value);
    // Min and Max at the limits of a 32-bit integer.
    void SetFullRange();

  signals:
    // The edit lost the focus (its text was normalised).
    void Left();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int32_t min_ = 0;
    int32_t max_ = 100;
    int32_t value_ = 0;
};
