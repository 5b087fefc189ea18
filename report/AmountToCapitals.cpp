#include "AmountToCapitals.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {
const char16_t *const kDigits[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};
// The unit of a place, counted from the cents at 1; 3 is the point.
const char16_t *const kUnits[] = {u"",   u"美分", u"拾", u"",   u"美元", u"拾", u"百", u"千",
                                  u"万", u"拾",   u"百", u"千", u"亿",   u"拾", u"百", u"千"};
constexpr int kLastUnit = 15;

// The amount with two decimals, ties on its exact binary value rounded away
// from zero; no sign when it rounds to zero.
std::string twoDecimals(double amount) {
    char exact[400];
    std::snprintf(exact, sizeof exact, "%.30f", std::abs(amount));
    std::string s(exact);
    const size_t point = s.find('.');
    const bool up = s[point + 3] >= '5';
    s.resize(point + 3);
    for (size_t i = s.size(); up && i-- > 0;) {
        if (s[i] == '.') continue;
        if (s[i] != '9') {
            ++s[i];
            break;
        }
        s[i] = '0';
        if (i == 0) s.insert(s.begin(), '1');
    }
    if (amount < 0 && s.find_first_not_of("0.") != std::string::npos) s.insert(s.begin(), '-');
    return s;
}

// The capitals of an amount written with two decimals, "-" before a negative one.
QString capitalsOf(const std::string &s) {
    const int d = int(s.find('.')) + 1;
    QString result;
    for (int pos = int(s.size()); pos >= 1; --pos) {
        const char c = s[size_t(pos - 1)];
        if (c == '-') {
            result.prepend(QStringView(u"负"));
        } else if (c != '.') {
            const int k = std::min(d - pos + 3, kLastUnit);
            result.prepend(QStringView(kUnits[k]));
            result.prepend(QStringView(kDigits[c - '0']));
        }
    }
    return result;
}
}

QString AmountToCapitals(double amount) {
    if (!std::isfinite(amount)) return QString();
    return capitalsOf(twoDecimals(amount));
}

QString AmountToCapitals(Decimal amount) {
    const Decimal cents = amount.rounded(2);
    std::string s = cents.abs().toString(2).toStdString();
    if (!cents.isZero() && amount < Decimal()) s.insert(s.begin(), '-');
    return capitalsOf(s);
}
