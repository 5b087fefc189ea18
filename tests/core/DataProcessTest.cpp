/*
 * Checks the program's helper functions for SQL literal text, application subfolders, numeric-text
 * tests, clock-based dates and fixed-decimal formatting, calling each helper directly. The folder
 * tests take a fresh program folder from TempProgramFolder, and the date test sets the shared
 * clock, then resets it with a null QDateTime before going on.
 */
#include "Clock.h"
#include "DataProcess.h"
#include "TempProgramFolder.h"
#include "frmconst.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(DataProcess, VarToSqlText) {
    // Text is trimmed (see " a "), its single quotes are doubled, and it is wrapped in quotes.
    EXPECT_EQ(VarToSqlText("O'Neil"), "'O''Neil'");
    EXPECT_EQ(VarToSqlText(QVariant()), "NULL");
    // Booleans come out as bare 1 or 0, while numbers, even integers, are written as quoted text.
    EXPECT_EQ(VarToSqlText(true), "1");
    EXPECT_EQ(VarToSqlText(false), "0");
    EXPECT_EQ(VarToSqlText(7), "'7'");
    EXPECT_EQ(VarToSqlText(" a "), "'a'");
    EXPECT_EQ(VarToSqlText(12.5), "'12.5'");
    EXPECT_EQ(VarToSqlText(QVariant::fromValue(*Decimal::parse("-0.25"))), "'-0.25'");
    // Dates are written as yyyy-MM-dd hh:mm:ss, and a plain QDate gets midnight.
    EXPECT_EQ(VarToSqlText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "'2026-01-02 03:04:05'");
    EXPECT_EQ(VarToSqlText(QDate(2026, 1, 2)), "'2026-01-02 00:00:00'");
}

TEST(DataProcess, GetAppSubDirCreatesOnce) {
    TempProgramFolder dir;
    const QString log = GetAppSubDir("log");
    EXPECT_EQ(log, dir.path() + "log/");
    EXPECT_TRUE(QDir(log).exists());
    // A second call finds the folder made by the first and returns the same path.
    EXPECT_EQ(GetAppSubDir("log"), log);
}

TEST(DataProcess, GetAppSubDirFindsAFolderWhateverTheCaseOfItsName) {
    TempProgramFolder dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("database"));
    // An existing folder is reused under its own spelling, and no second folder with the asked-for
    // case is made.
    EXPECT_EQ(GetAppSubDir("Database"), dir.path() + "database/");
    EXPECT_FALSE(QDir(dir.path() + "Database").exists());
}

TEST(DataProcess, IsNumericStr) {
    // Only digits with at most one dot pass, so the empty string and a lone dot count as numeric,
    // while a sign, an exponent, a leading space or a full-width digit do not.
    for (const char *yes : {"", ".", "12.", "0.5", "123"}) EXPECT_TRUE(IsNumericStr(yes)) << yes;
    for (const char *no : {"1.2.3", "-1", "1e3", " 1", "１"}) EXPECT_FALSE(IsNumericStr(QString::fromUtf8(no))) << no;
}

TEST(DataProcess, DatesComeFromTheClockWithoutTime) {
    // A time of 23:59:01 still gives that same day.
    setClockNow(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 1)));
    EXPECT_EQ(GetToday(), QDate(2026, 12, 15));
    setClockNow(QDateTime());
    EXPECT_EQ(DateOnly(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9))), QDateTime(QDate(2026, 5, 6), QTime(0, 0)));
}

TEST(DataProcess, DotsFormats) {
    EXPECT_STREQ(dotsformats[2], "#.00");
    EXPECT_EQ(formatdots(*Decimal::parse("1234.567"), 2), "1234.57");
    // The "#.00" pattern drops the leading zero, so 0.5 gives ".50", zero gives ".00" and -0.5 at
    // one place gives "-.5".
    EXPECT_EQ(formatdots(*Decimal::parse("0.5"), 2), ".50");
    EXPECT_EQ(formatdots(Decimal(), 2), ".00");
    EXPECT_EQ(formatdots(*Decimal::parse("-0.5"), 1), "-.5");
    // Rounding is half up on decimal digits: 2.675 becomes 2.68.
    EXPECT_EQ(rounddots(*Decimal::parse("2.675"), 2), *Decimal::parse("2.68"));
    EXPECT_EQ(rounddots(*Decimal::parse("1.23456"), 4), *Decimal::parse("1.2346"));
}
