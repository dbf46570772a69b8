// JSON text into a RapidJSON document without recursion and with bounded nesting, so
// that a hostile file can neither overflow the stack nor build an arbitrarily deep tree.
// Numbers are read as their nearest double (RapidJSON's own reading can land a step
// off, and its precise one fails on long digit runs), so the shortest text written for
// a double reads back as that same double.
// Header-only: the libraries that read JSON bring RapidJSON's include directory.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <string>
#include <string_view>

namespace engine {
namespace bounded_json {

// Passes every event on to the document, stops the parse below `maxDepth` levels and
// reads each number's text (the reader hands it over unread) as RapidJSON would type it.
template <typename Handler> class BoundedHandler {
public:
    BoundedHandler(Handler& next, unsigned maxDepth) : next_(next), maxDepth_(maxDepth) {}
    bool tooDeep() const { return tooDeep_; }
    bool numberTooBig() const { return numberTooBig_; }

    bool Null() { return next_.Null(); }
    bool Bool(bool b) { return next_.Bool(b); }
    bool Int(int i) { return next_.Int(i); }
    bool Uint(unsigned u) { return next_.Uint(u); }
    bool Int64(int64_t i) { return next_.Int64(i); }
    bool Uint64(uint64_t u) { return next_.Uint64(u); }
    bool Double(double d) { return next_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        const char* end = s + n;
        bool integer = std::string_view(s, n).find_first_of(".eE") == std::string_view::npos;
        if (integer && s[0] == '-') {
            int64_t i = 0;
            if (std::from_chars(s, end, i).ec == std::errc()) {
                return i >= std::numeric_limits<int>::min() ? next_.Int(int(i)) : next_.Int64(i);
            }
        } else if (integer) {
            uint64_t u = 0;
            if (std::from_chars(s, end, u).ec == std::errc()) {
                return u <= std::numeric_limits<unsigned>::max() ? next_.Uint(unsigned(u))
                                                                 : next_.Uint64(u);
            }
        }
        double d = 0;
        std::errc ec = std::from_chars(s, end, d).ec;
        if (ec == std::errc::result_out_of_range && underflows(std::string_view(s, n))) {
            return next_.Double(s[0] == '-' ? -0.0 : 0.0);
        }
        if (ec != std::errc()) {
            numberTooBig_ = true;
            return false;
        }
        return next_.Double(d);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        return next_.String(s, n, copy);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return next_.Key(s, n, copy); }
    bool StartObject() { return enter() && next_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        return next_.EndObject(members);
    }
    bool StartArray() { return enter() && next_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return next_.EndArray(elements);
    }

private:
    // Whether a number no double holds is too small (it reads as zero) rather than too
    // large: the power of ten of its first significant digit is negative.
    static bool underflows(std::string_view number) {
        size_t e = number.find_first_of("eE");
        long exponent = 0;
        if (e != std::string_view::npos) {
            std::string_view text = number.substr(e + 1);
            if (text[0] == '+') {
                text.remove_prefix(1);
            }
            if (std::from_chars(text.data(), text.data() + text.size(), exponent).ec !=
                std::errc()) {
                return text[0] == '-';
            }
        }
        std::string_view digits = number.substr(0, e);
        size_t point = std::min(digits.find('.'), digits.size());
        size_t first = digits.find_first_not_of("-0.");
        if (first == std::string_view::npos) {
            return true;
        }
        long lead = first < point ? long(point - first) - 1 : -long(first - point);
        return lead + exponent < 0;
    }

    bool enter() {
        if (++depth_ > maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    Handler& next_;
    unsigned maxDepth_;
    unsigned depth_ = 0;
    bool tooDeep_ = false;
    bool numberTooBig_ = false;
};

} // namespace bounded_json

// Parses `size` bytes into `document` (strict JSON: no NaN or Infinity, nothing after the
// value). Empty on success, else one line saying what is wrong and at which byte.
inline std::string parseBoundedJson(rapidjson::Document& document, const char* text, size_t size,
                                    unsigned maxDepth) {
    rapidjson::ParseResult result;
    bool tooDeep = false, numberTooBig = false;
    auto generator = [&](rapidjson::Document& handler) {
        bounded_json::BoundedHandler<rapidjson::Document> bounded(handler, maxDepth);
        rapidjson::MemoryStream stream(text, size);
        rapidjson::Reader reader;
        result =
            reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(
                stream, bounded);
        tooDeep = bounded.tooDeep();
        numberTooBig = bounded.numberTooBig();
        return !result.IsError();
    };
    document.Populate(generator);
    if (!result.IsError()) {
        return {};
    }
    document.SetNull();
    std::string where = " at byte " + std::to_string(result.Offset());
    if (tooDeep) {
        return "nested more than " + std::to_string(maxDepth) + " levels deep" + where;
    }
    if (numberTooBig) {
        return std::string(rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig)) + where;
    }
    return std::string(rapidjson::GetParseError_En(result.Code())) + where;
}

} // namespace engine
