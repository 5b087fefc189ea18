/*
 * Builds a date picker: a Qt calendar whose own navigation bar is hidden and replaced by a bold
 * title and two month buttons. setDate selects a date and turns to its month. Each selection
 * change rewrites the title and turns the page again, so the shown month follows the selected
 * date.
 */
#include "dateform.h"

#include "DataProcess.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmdateform::Tfrmdateform(QWidget *owner)
    : TfrmBaseform(owner),
      Calendar1(new QCalendarWidget(Panel3)),
      TitleLabel(new QLabel(Panel3)),
      PrevMonthBtn(new QToolButton(Panel3)),
      NextMonthBtn(new QToolButton(Panel3)) {
    setObjectName("frmdateform");
    setWindowTitle(QStringLiteral("日期选择"));
    Calendar1->setObjectName("Calendar1");
    Calendar1->setFirstDayOfWeek(Qt::Sunday);
    Calendar1->setNavigationBarVisible(false);
    Calendar1->setGridVisible(true);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    TitleLabel->setObjectName("TitleLabel");
    TitleLabel->setAlignment(Qt::AlignCenter);
    QFont title = TitleLabel->font();
    title.setBold(true);
    TitleLabel->setFont(title);
    PrevMonthBtn->setObjectName("PrevMonthBtn");
    PrevMonthBtn->setArrowType(Qt::LeftArrow);
    NextMonthBtn->setObjectName("NextMonthBtn");
    NextMonthBtn->setArrowType(Qt::RightArrow);

    auto *head = new QHBoxLayout;
    head->addWidget(PrevMonthBtn);
    head->addWidget(TitleLabel, 1);
    head->addWidget(NextMonthBtn);
    auto *layout = new QVBoxLayout(Panel3);
    layout->addLayout(head);
    layout->addWidget(Calendar1, 1);

    connect(Calendar1, &QCalendarWidget::selectionChanged, this, &Tfrmdateform::Calendar1Change);
    connect(PrevMonthBtn, &QToolButton::clicked, this, &Tfrmdateform::PrevMonthBtnClick);
    connect(NextMonthBtn, &QToolButton::clicked, this, &Tfrmdateform::NextMonthBtnClick);
    // The title is filled by a direct call, because setting the date that is already selected need
    // not signal a change.
    setDate(GetToday());
    Calendar1Change();
}

QDate Tfrmdateform::date() const { return Calendar1->selectedDate(); }

void Tfrmdateform::setDate(const QDate &value) {
    Calendar1->setSelectedDate(value);
    Calendar1->setCurrentPage(value.year(), value.month());
}

void Tfrmdateform::Calendar1Change() {
    const QDate d = date();
    // The year is padded to four digits and the month and day to two, so a single-digit month
    // reads as 03.
    TitleLabel->setText(QString("%1年%2月%3日")
                            .arg(d.year(), 4, 10, QChar('0'))
                            .arg(d.month(), 2, 10, QChar('0'))
                            .arg(d.day(), 2, 10, QChar('0')));
    // Turning the page here follows a selection made by clicking a day shown from the neighbouring
    // month.
    Calendar1->setCurrentPage(d.year(), d.month());
}

// QDate::addMonths clamps to the last day of a shorter month, so the 31st moved back into a 30-day
// month lands on the 30th.
void Tfrmdateform::PrevMonthBtnClick() { setDate(date().addMonths(-1)); }

void Tfrmdateform::NextMonthBtnClick() { setDate(date().addMonths(1)); }
