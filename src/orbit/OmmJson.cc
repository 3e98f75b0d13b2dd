// The JSON form of the orbit mean-elements message, read with nlohmann's
// JSON library: an array of objects (or one object), each keyword a member
// whose value is a string or a number. Numbers are turned back into text
// in the shortest form that reads back to the same double, so no digit of
// the file is lost.
#include <nlohmann/json.hpp>

#include "orbit/OmmReader.h"

namespace zentrack {

OmmFieldSets readOmmJson(const std::string& text) {
    OmmFieldSets result;
    // Nesting deeper than an array of objects is never valid here; the
    // callback stops it before the parser builds it.
    const nlohmann::json::parser_callback_t shallow = [](int depth, nlohmann::json::parse_event_t,
                                                         nlohmann::json&) { return depth <= 3; };
    const nlohmann::json document = nlohmann::json::parse(text, shallow, false);
    if (document.is_discarded()) {
        result.error = "not valid JSON";
        return result;
    }
    const auto objectFields = [&](const nlohmann::json& object) {
        OmmFields fields;
        if (!object.is_object()) {
            fields["JSON_ITEM"] = "not an object";
            return fields;
        }
        for (const auto& [key, value] : object.items()) {
            if (value.is_string()) fields[key] = value.get<std::string>();
            else if (value.is_number()) fields[key] = value.dump();
        }
        return fields;
    };
    if (document.is_array()) {
        for (const auto& item : document) result.objects.push_back(objectFields(item));
    } else if (document.is_object()) {
        result.objects.push_back(objectFields(document));
    } else {
        result.error = "JSON that is neither an array nor an object";
    }
    return result;
}

}  // namespace zentrack
