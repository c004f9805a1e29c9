// The width check on outside format strings (see format_fields.h).
#include "engine/text/format_fields.h"

#include <algorithm>

namespace eng {

bool formatFieldsFit(std::string_view format, std::string* why) {
    auto refuse = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '{') continue;
        if (i + 1 < format.size() && format[i + 1] == '{') {  // "{{" is a brace of the text
            ++i;
            continue;
        }
        const size_t end = format.find('}', i);
        if (end == std::string_view::npos) return true;
        const std::string_view field = format.substr(i + 1, end - i - 1);
        const size_t colon = field.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view spec = field.substr(colon + 1);
            if (spec.find('{') != std::string_view::npos)
                return refuse("asks for a width or precision given by an argument (\"{" +
                              std::string(field) + "}...\")");
            // Every number in the field's format counts (a fill digit too): one over the limit
            // could be its width or precision.
            for (size_t j = 0; j < spec.size();) {
                if (spec[j] < '0' || spec[j] > '9') {
                    ++j;
                    continue;
                }
                long long n = 0;
                for (; j < spec.size() && spec[j] >= '0' && spec[j] <= '9'; ++j)
                    n = std::min<long long>(n * 10 + (spec[j] - '0'), kWidestFormatField + 1);
                if (n > kWidestFormatField)
                    return refuse("asks for a field wider than " +
                                  std::to_string(kWidestFormatField) + " (\"{" +
                                  std::string(field) + "}\")");
            }
        }
        i = end;
    }
    return true;
}

}  // namespace eng
