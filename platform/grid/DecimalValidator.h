#pragma once
#include <QValidator>
#include <QVariant>
#include <optional>

// The one rule of decimals typed into an edit or a grid cell: an optional
// minus, digits and one point, with no more whole digits and decimals than
// the columns hold (StoredDecimal), so that an edit never shows a number its
// field cannot hold. A key that would break the rule is refused.
class DecimalValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    // What the edit takes, as its tip says it.
    static QString rule();
    // The value of a typed text: null for the empty text, nullopt while it is
    // no number yet ("-", ".").
    static std::optional<QVariant> value(const QString &text);
};
