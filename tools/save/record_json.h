// The player record as JSON, for tingli-save: levels as objects keyed by the level number, runs
// as an array in dictionary order, the current key as a string or null.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "records/玩家.h"

namespace record_json {

using Json = nlohmann::ordered_json;

Json toJson(const 玩家& record);

// Parses JSON text, rejecting an object that names a key twice. False with the reason in `why`.
bool parse(std::string_view text, Json& out, std::string& why);

// Builds the record by adding the levels and runs in the order given, as the game would have.
// False with the reason (naming the offending field) in `why`.
bool fromJson(const Json& j, 玩家& out, std::string& why);

// parse and fromJson in one, with the same result and messages; the runs go into the record as
// each one is read, so the whole array is never held as a document.
bool read(std::string_view text, 玩家& out, std::string& why);

}  // namespace record_json
