// The type names the reference serializer writes for the save file's system classes.
#pragma once

#include <string>
#include <string_view>

namespace 存档类型名 {
inline constexpr std::string_view 核心库 =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// "[System.Int32, mscorlib, ...]": a generic argument as the reference names it.
inline std::string 参数(std::string_view 类型, std::string_view 库) {
    return "[" + std::string(类型) + ", " + std::string(库) + "]";
}
inline std::string 整数() {
    return 参数("System.Int32", 核心库);
}
inline std::string 布尔() {
    return 参数("System.Boolean", 核心库);
}
inline std::string 字符串() {
    return 参数("System.String", 核心库);
}
inline std::string 闯关类(std::string_view 应用库) {
    return 参数("闯关", 应用库);
}

inline std::string 字典(const std::string& 键, const std::string& 值) {
    return "System.Collections.Generic.Dictionary`2[" + 键 + "," + 值 + "]";
}
inline std::string 键值对(const std::string& 键, const std::string& 值) {
    return "System.Collections.Generic.KeyValuePair`2[" + 键 + "," + 值 + "]";
}
inline std::string 比较器(const std::string& 键) {
    return "System.Collections.Generic.GenericEqualityComparer`1[" + 键 + "]";
}
}  // namespace 存档类型名
