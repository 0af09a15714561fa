// Hive files are edited by hand and by other programs; whatever their text,
// parsing ends in a hive or in a refusal, never in a crash or an endless
// loop, and a hive that parsed writes text that parses again.
#include "system/RegistryHive.h"

#include <gtest/gtest.h>

#include <random>

using sysapi::RegistryHive;

namespace {

// The sample mixes long and short root names, escaped quotes and backslashes, a default value, a
// dword, a hex list continued over two lines, hex(2), a value deletion, a key deletion, a comment
// and CRLF line ends, so that damage can land inside each construct.
const QString kSample = QStringLiteral(
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n"
    "\"PATH\"=\"/usr/bin/hardinfo\"\r\n"
    "\"Quoted\"=\"say \\\"hi\\\" C:\\\\dir\"\r\n"
    "@=\"default\"\r\n"
    "\"Count\"=dword:0000000a\r\n"
    "\r\n"
    "[HKCR\\CLSID\\{58AE1F7C-29A3-11D4-B0AB-006208C10000}]\r\n"
    "\"Blob\"=hex:01,02,\\\r\n"
    "  ff\r\n"
    "\"Text\"=hex(2):41,00,00,00\r\n"
    "\"Gone\"=-\r\n"
    "[-HKEY_CURRENT_USER\\Old]\r\n"
    "; a comment\r\n");

// The characters that matter to the grammar, and a few that do not.
const QString kAlphabet = QStringLiteral("[]\\\"@=:,-;() \t\r\nHKEYhexdwordCURRENT_USER0123456789abcdefz\u00e9\u20ac");

// A refusal must leave no keys and name an error; a hive that parsed must write text that parses
// again to the same key paths, and that written text is printed when it does not.
void expectHiveOrRefusal(const QString& text)
{
    RegistryHive hive;
    if (!hive.parse(text)) {
        EXPECT_TRUE(hive.keyPaths().isEmpty());
        EXPECT_FALSE(hive.lastError().isEmpty());
        return;
    }
    const QString written = hive.toText();
    RegistryHive again;
    EXPECT_TRUE(again.parse(written)) << again.lastError().toStdString() << "\n" << written.toStdString();
    EXPECT_EQ(again.keyPaths(), hive.keyPaths());
}

TEST(RegistryHiveCorruptInput, EveryTruncationEndsInAHiveOrARefusal)
{
    // The untouched sample must parse, so every refusal below comes from the damage and not from
    // the sample.
    ASSERT_TRUE(RegistryHive().parse(kSample));
    // Every prefix, from the empty text up to the whole sample, ends once inside quoted strings,
    // the continued hex list and half-written key lines.
    for (qsizetype length = 0; length <= kSample.size(); ++length)
        expectHiveOrRefusal(kSample.left(length));
}

TEST(RegistryHiveCorruptInput, ChangedCharactersEndInAHiveOrARefusal)
{
    // A fixed seed makes each damaged text, and so each failure, the same on every run.
    std::mt19937 random(20261213);
    for (int round = 0; round < 20000; ++round) {
        QString damaged = kSample;
        // One to four changes per round; at most four removals of eight characters each leave the
        // long sample non-empty, so the modulo on the next line never divides by zero.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const auto at = static_cast<qsizetype>(random() % damaged.size());
            const QChar c = kAlphabet.at(static_cast<qsizetype>(random() % kAlphabet.size()));
            // Replace, insert or remove one to eight characters, each chosen with the same chance;
            // QString::remove clips a removal that runs past the end.
            switch (random() % 3) {
            case 0: damaged[at] = c; break;
            case 1: damaged.insert(at, c); break;
            default: damaged.remove(at, 1 + static_cast<qsizetype>(random() % 8)); break;
            }
        }
        expectHiveOrRefusal(damaged);
    }
}

TEST(RegistryHiveCorruptInput, RandomLinesEndInAHiveOrARefusal)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        // Even rounds put the random tail under a valid key line, so it is read as values; odd
        // rounds start from nothing, so it is read as the start of a file.
        QString text = round % 2 == 0 ? QStringLiteral("[HKCU\\x]\n") : QString();
        const auto length = static_cast<qsizetype>(random() % 64);
        for (qsizetype i = 0; i < length; ++i)
            text += kAlphabet.at(static_cast<qsizetype>(random() % kAlphabet.size()));
        expectHiveOrRefusal(text);
    }
}

TEST(RegistryHiveCorruptInput, RandomCodeUnitsEndInAHiveOrARefusal)
{
    std::mt19937 random(11);
    for (int round = 0; round < 5000; ++round) {
        // The prefix opens a value, so every random UTF-16 unit, including zero and lone
        // surrogates, lands in the value's data.
        QString text = QStringLiteral("[HKLM\\y]\n\"v\"=");
        const auto length = static_cast<qsizetype>(random() % 48);
        for (qsizetype i = 0; i < length; ++i)
            text += QChar(static_cast<char16_t>(random()));
        expectHiveOrRefusal(text);
    }
}

} // namespace
