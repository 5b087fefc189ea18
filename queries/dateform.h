#pragma once
#include "baseForm.h"

#include <QDate>

class QCalendarWidget;
class QLabel;
class QToolButton;

// The calendar that picks one date for a query condition: a month calendar
// (weeks from Sunday) under a title with the date, and buttons a month back
// and forward.
class Tfrmdateform : public TfrmBaseform {
    Q_OBJECT
public:
    explicit Tfrmdateform(QWidget *owner = nullptr);

    QCalendarWidget *Calendar1;
    QLabel *TitleLabel;
    QToolButton *PrevMonthBtn;
    QToolButton *NextMonthBtn;

    QDate date() const;
    void setDate(const QDate &value);

    void Calendar1Change();
    void PrevMonthBtnClick();
    void NextMonthBtnClick();
};
