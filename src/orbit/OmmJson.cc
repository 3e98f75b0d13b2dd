// The JSON form of the orbit mean-elements message: an array of objects
// (or one object), each keyword a member whose value is a string or a
// number. It is read by nlohmann's event (SAX) interface, in one pass
// without building a document, so time and memory grow with the text and
// no more. Numbers are turned back into text in the shortest form that
// reads back to the same double, so no digit of the file is lost.
#include <nlohmann/json.hpp>

#include "orbit/OmmReader.h"

namespace zentrack {

namespace {

using Json = nlohmann::json;

// Deeper than this is never an orbit mean-elements message; the reading
// stops there (the parser itself keeps one bit a level).
constexpr int MaxDepth = 64;

class OmmJsonEvents : public nlohmann::json_sax<Json> {
public:
    explicit OmmJsonEvents(const OmmReadLimits& limits) : count_(limits) {}

    bool null() override { return value(nullptr); }
    bool boolean(bool) override { return value(nullptr); }
    bool number_integer(number_integer_t v) override {
        const std::string t = std::to_string(v);
        return value(&t);
    }
    bool number_unsigned(number_unsigned_t v) override {
        const std::string t = std::to_string(v);
        return value(&t);
    }
    bool number_float(number_float_t v, const string_t&) override {
        const std::string t = Json(v).dump();
        return value(&t);
    }
    bool string(string_t& v) override { return value(&v); }
    bool binary(binary_t&) override { return value(nullptr); }
    bool start_object(std::size_t) override {
        if (!enter()) return false;
        // The one object of the text, or an object in its array.
        if (depth_ == 1 || (depth_ == 2 && topArray_)) {
            current_.clear();
            inObject_ = true;
        }
        return true;
    }
    bool key(string_t& k) override {
        key_ = k;
        return true;
    }
    bool end_object() override {
        const bool objectEnds = depth_ == 1 || (depth_ == 2 && topArray_);
        --depth_;
        if (objectEnds) {
            inObject_ = false;
            return item(std::move(current_));
        }
        return true;
    }
    bool start_array(std::size_t) override {
        if (!enter()) return false;
        if (depth_ == 1) topArray_ = true;
        if (depth_ == 2 && topArray_) return notAnObject();
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        if (error.empty()) error = "not valid JSON";
        return false;
    }

    std::vector<OmmFields> objects;
    std::string error;
    bool scalarDocument = false;

private:
    bool enter() {
        if (!count_.step(error)) return false;
        if (++depth_ > MaxDepth) {
            error = "JSON nested deeper than " + std::to_string(MaxDepth) + " levels";
            return false;
        }
        return true;
    }
    // A value: a field of the object being read, an item of the array
    // that is no object, or the whole text.
    bool value(const std::string* text) {
        if (!count_.step(error)) return false;
        if (depth_ == 0) {
            scalarDocument = true;
        } else if (depth_ == 1 && topArray_) {
            return notAnObject();
        } else if (inObject_ && depth_ == (topArray_ ? 2 : 1) && text) {
            current_[key_] = *text;
        }
        return true;
    }
    bool notAnObject() {
        OmmFields fields;
        fields["JSON_ITEM"] = "not an object";
        return item(std::move(fields));
    }
    bool item(OmmFields&& fields) {
        objects.push_back(std::move(fields));
        return count_.add(error);
    }

    OmmObjectCount count_;
    int depth_ = 0;
    bool topArray_ = false, inObject_ = false;
    std::string key_;
    OmmFields current_;
};

}  // namespace

OmmFieldSets readOmmJson(const std::string& text, const OmmReadLimits& limits) {
    OmmFieldSets result;
    OmmJsonEvents events(limits);
    const bool ok = Json::sax_parse(text, &events, nlohmann::detail::input_format_t::json, false);
    if (!events.error.empty() || !ok) {
        result.error = events.error.empty() ? "not valid JSON" : events.error;
    } else if (events.scalarDocument) {
        result.error = "JSON that is neither an array nor an object";
    } else {
        result.objects = std::move(events.objects);
    }
    return result;
}

}  // namespace zentrack
