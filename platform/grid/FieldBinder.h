#pragma once
#include "ClientDataSet.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

// Binds edit controls to the fields of a client dataset's current row by
// field name. A control shows the current row's value and follows the row as
// it moves or changes; what the user enters is written to the field at once,
// the row going into edit state first (so the dataset's field events run and
// a post finds it). A value the dataset refuses is reported and not written;
// the control always shows what the field holds after its rules ran.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(QObject *parent = nullptr);

    // The dataset edited (not owned); changing it keeps the bindings.
    void setDataSet(ClientDataSet *dataset);
    ClientDataSet *dataSet() const { return dataset_; }

    // A text edit; maxLength > 0 limits what it takes. Its echo mode is kept.
    void bindLineEdit(QLineEdit *edit, const QString &field, int maxLength = 0);
    // A text edit whose input is masked.
    void bindPasswordEdit(QLineEdit *edit, const QString &field, int maxLength = 0);
    // An edit that takes only a number; places >= 0 shows that many decimals.
    void bindDecimalEdit(QLineEdit *edit, const QString &field, int places = -1);
    // A memo; maxLength > 0 limits what it takes.
    void bindMemo(QPlainTextEdit *memo, const QString &field, int maxLength = 0);
    // A date box "yyyy-MM-dd"; a null date shows blank.
    void bindDateEdit(QDateEdit *date, const QString &field);
    void bindSpinBox(QSpinBox *spin, const QString &field);
    // A check box storing 1 and 0 (true and false in a flag field); a null value shows partly checked.
    void bindCheckBox(QCheckBox *check, const QString &field);
    // A drop-down list of the listField texts of a list dataset; the field
    // holds the keyField value of the item chosen.
    void bindLookupCombo(QComboBox *combo, const QString &field, ClientDataSet *list, const QString &keyField,
                         const QString &listField);
    // A drop-down list whose chosen (or typed) text is the field's value.
    void bindComboText(QComboBox *combo, const QString &field);
    // Binds by the kind of control: line edit (a decimal edit for a decimal
    // field of the dataset set), memo, date box, spin box,
    // check box, combo box (a lookup when prepareLookup named its list).
    // False for any other kind of control.
    bool bind(QWidget *control, const QString &field, int maxLength = 0);
    void prepareLookup(QComboBox *combo, ClientDataSet *list, const QString &keyField, const QString &listField);

    void unbind(QWidget *control);
    // The field a control is bound to ("" when it is not bound).
    QString fieldOf(const QWidget *control) const;
    // Shows the current row's values in every bound control again.
    void refresh();

private:
    enum class Kind { Line, Decimal, Memo, Date, Spin, Check, Lookup, ComboText };
    struct Binding {
        QPointer<QWidget> control;
        QString field;
        Kind kind;
        int places = -1;
        QPointer<ClientDataSet> list;
        QString keyField;
        QString listField;
        QMetaObject::Connection listReset;
    };
    struct Lookup {
        QPointer<QComboBox> combo;
        QPointer<ClientDataSet> list;
        QString keyField;
        QString listField;
    };

    Binding *add(QWidget *control, const QString &field, Kind kind);
    Binding *find(const QWidget *control);
    // Drops the bindings of a control (and of controls gone) and their list connections.
    void forget(const QWidget *control);
    void write(QWidget *control, const QVariant &value);
    // Shows the field of a control's binding in it (nothing when it is not bound).
    void show(QWidget *control);
    void fillLookup(QComboBox *combo);
    QVariant current(const Binding &binding) const;
    // True when the field holds the value written.
    bool holds(const Binding &binding, const QVariant &value) const;

    QPointer<ClientDataSet> dataset_;
    std::vector<Binding> bindings_;
    std::vector<Lookup> lookups_;
    QMetaObject::Connection connections_[3];
    const QWidget *writing_ = nullptr;
    bool showing_ = false;
};
