/*
 * Converts between text and numbers by the runtime's rules. Text to Double accepts a sign, the
 * locale's decimal point and group separators, an E or D exponent, and &H or &O literals. Double
 * to 16- or 32-bit integers rounds half to even or floors, then checks the range. Numbers become
 * text with 15 significant digits for a Double and 7 for a Single, in the locale's decimal
 * notation. Malformed text raises TypeMismatch, and values out of range raise Overflow.
 */
#include "automation/Conversions.h"

#include "core/AutomationError.h"

#include <cmath>
#include <limits>
#include <optional>

namespace automation {
namespace {

[[noreturn]] void typeMismatch() { raiseError(ErrorNumber::TypeMismatch); }
[[noreturn]] void overflow() { raiseError(ErrorNumber::Overflow); }

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int digitValue(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'Z')
        return 10 + (u - u'A');
    // 99 exceeds every radix, so any character that is not a letter or digit fails the digit check
    // in radixLiteral.
    return 99;
}

// "&H1F", "&O17": the value as the runtime reads such a literal.
std::optional<double> radixLiteral(const QString& text)
{
    if (text.size() < 3 || text.at(0) != u'&')
        return std::nullopt;
    const QChar kind = text.at(1).toUpper();
    const int radix = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (radix == 0)
        return std::nullopt;
    std::uint64_t value = 0;
    for (qsizetype i = 2; i < text.size(); ++i) {
        const int digit = digitValue(text.at(i));
        if (digit >= radix)
            typeMismatch();
        // The range check after each digit keeps the 64-bit value far from wrapping: the largest
        // value reached is 0xFFFFFFFF * 16 + 15.
        value = value * radix + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFull)
            overflow();
    }
    // Values up to 0xFFFF sign-extend as 16-bit, so "&HFFFF" is -1 and "&H8000" is -32768; larger
    // ones are read as 32-bit, so "&H10000" is 65536 and "&HFFFFFFFF" is -1.
    if (value <= 0xFFFF)
        return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

double roundHalfToEven(double value)
{
    const double rounded = std::round(value);
    // Exact halves go to the even neighbour: 2.5 gives 2*round(1.25) = 2, 3.5 gives 2*round(1.75)
    // = 4, and -2.5 gives -2.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return rounded;
}

template <typename Int>
Int checkedWhole(double whole)
{
    // After rounding, 32767.5 becomes 32768 and overflows an Integer; NaN and infinities overflow
    // too.
    if (!std::isfinite(whole) || whole < static_cast<double>(std::numeric_limits<Int>::min())
        || whole > static_cast<double>(std::numeric_limits<Int>::max()))
        overflow();
    return static_cast<Int>(whole);
}

QString withLocaleNotation(QString text, const QLocale& locale)
{
    // Qt writes a lower-case exponent, so 1e20 becomes "1E+20".
    text.replace(u'e', u'E');
    if (locale.decimalPoint() != QLatin1String("."))
        text.replace(u'.', locale.decimalPoint());
    return text;
}

} // namespace

double textToDouble(const QString& text) { return textToDouble(text, QLocale()); }

double textToDouble(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (auto literal = radixLiteral(trimmed))
        return *literal;

    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    QString plain; // the number in the C locale's notation
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed.at(i) == u'+' || trimmed.at(i) == u'-'))
        plain += trimmed.at(i++);
    int mantissaDigits = 0;
    bool inFraction = false;
    while (i < trimmed.size()) {
        const QChar c = trimmed.at(i);
        if (isAsciiDigit(c)) {
            plain += c;
            ++mantissaDigits;
            ++i;
        } else if (!inFraction && !decimal.isEmpty() && trimmed.mid(i).startsWith(decimal)) {
            plain += u'.';
            inFraction = true;
            i += decimal.size();
        } else if (!inFraction && !group.isEmpty() && mantissaDigits > 0 && trimmed.mid(i).startsWith(group)
                   && i + group.size() < trimmed.size() && isAsciiDigit(trimmed.at(i + group.size()))) {
            i += group.size();
        } else {
            break;
        }
    }
    // Text without mantissa digits, such as "", "+" or ".", is a type mismatch.
    if (mantissaDigits == 0)
        typeMismatch();
    if (i < trimmed.size()) {
        const QChar marker = trimmed.at(i).toUpper();
        // D is read like E, so "1.5D3" gives 1500.
        if (marker != u'E' && marker != u'D')
            typeMismatch();
        plain += u'e';
        ++i;
        if (i < trimmed.size() && (trimmed.at(i) == u'+' || trimmed.at(i) == u'-'))
            plain += trimmed.at(i++);
        int exponentDigits = 0;
        while (i < trimmed.size() && isAsciiDigit(trimmed.at(i))) {
            plain += trimmed.at(i++);
            ++exponentDigits;
        }
        // The exponent needs a digit and must end the text, so "1E" and "1E5x" fail.
        if (exponentDigits == 0 || i < trimmed.size())
            typeMismatch();
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value)) {
        // The C locale rejects only numbers beyond the range of a Double here.
        overflow();
    }
    return value;
}

// doubleToInteger(2.5) is 2, while floorToInteger(-0.5) is -1.
std::int16_t doubleToInteger(double value) { return checkedWhole<std::int16_t>(roundHalfToEven(value)); }
std::int32_t doubleToLong(double value) { return checkedWhole<std::int32_t>(roundHalfToEven(value)); }
std::int16_t floorToInteger(double value) { return checkedWhole<std::int16_t>(std::floor(value)); }
std::int32_t floorToLong(double value) { return checkedWhole<std::int32_t>(std::floor(value)); }

QString numberToText(std::int32_t value) { return QString::number(value); }

QString numberToText(double value) { return numberToText(value, QLocale()); }

QString numberToText(double value, const QLocale& locale)
{
    // Handled apart so that negative zero prints as "0" and not "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    // Fifteen digits hide binary noise: 0.1 + 0.2 prints as "0.3".
    return withLocaleNotation(QString::number(value, 'g', 15), locale);
}

QString singleToText(float value)
{
    if (value == 0.0f)
        return QStringLiteral("0");
    return withLocaleNotation(QString::number(static_cast<double>(value), 'g', 7), QLocale());
}

bool textToBool(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Other text is read as a locale number that is true when non-zero: "-1" is true, "0" is
    // false, and "abc" raises TypeMismatch.
    return textToDouble(trimmed) != 0.0;
}

QString boolToText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace automation
