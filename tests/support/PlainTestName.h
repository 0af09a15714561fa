#pragma once

// Names for the cases of a parameterised test made of what the parameter
// prints as, kept to letters, digits and underscores, so that test runners
// and their logs get plain names ("\t+12\t" becomes "Case3_Plus_12").
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testnames {

struct PlainTestName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        std::string name = "Case" + std::to_string(info.index);
        std::string word;
        const auto endWord = [&] {
            if (!word.empty())
                name += '_' + word;
            word.clear();
        };
        for (const char c : ::testing::PrintToString(info.param)) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80 && std::isalnum(byte)) {
                word += c;
                continue;
            }
            endWord();
            if (c == '-')
                name += "_Minus";
            else if (c == '+')
                name += "_Plus";
        }
        endWord();
        return name;
    }
};

} // namespace testnames
