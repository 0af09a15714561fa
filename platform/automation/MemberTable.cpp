/*
 * Small builders for automation member tables. They make by-reference parameters, optional ones
 * with a default, the four-parameter mouse event signature (Button, Shift, X, Y), and event
 * entries described as void-returning methods with help text.
 */
#include "automation/MemberTable.h"

namespace automation {

ParamInfo byRefParam(const char* name, ParamType type) { return ParamInfo{QString::fromLatin1(name), type, true}; }

ParamInfo optionalByRefParam(const char* name, ParamType type, Variant defaultValue)
{
    // Same form as byRefParam, with a further true flag and the moved-in default value appended.
    return ParamInfo{QString::fromLatin1(name), type, true, true, std::move(defaultValue)};
}

std::vector<ParamInfo> mouseEventParams()
{
    return {byRefParam("Button", ParamType::Integer), byRefParam("Shift", ParamType::Integer),
            byRefParam("X", ParamType::Single), byRefParam("Y", ParamType::Single)};
}

MemberInfo eventMember(const char* name, DispId id, std::vector<ParamInfo> params, const char* description)
{
    // Events are listed as Method members returning Void.
    return MemberInfo{QString::fromLatin1(name), id, MemberKind::Method, ParamType::Void, std::move(params),
                      helpString(description)};
}

} // namespace automation
