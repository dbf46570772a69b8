// JSON text into a RapidJSON document without recursion and with bounded nesting, so
// that a hostile file can neither overflow the stack nor build an arbitrarily deep tree.
// Header-only: the libraries that read JSON bring RapidJSON's include directory.
#pragma once

#include <cstddef>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <string>

namespace engine {
namespace bounded_json {

// Passes every event on to the document and stops the parse below `maxDepth` levels.
template <typename Handler> class DepthLimiter {
public:
    DepthLimiter(Handler& next, unsigned maxDepth) : next_(next), maxDepth_(maxDepth) {}
    bool tooDeep() const { return tooDeep_; }

    bool Null() { return next_.Null(); }
    bool Bool(bool b) { return next_.Bool(b); }
    bool Int(int i) { return next_.Int(i); }
    bool Uint(unsigned u) { return next_.Uint(u); }
    bool Int64(int64_t i) { return next_.Int64(i); }
    bool Uint64(uint64_t u) { return next_.Uint64(u); }
    bool Double(double d) { return next_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return next_.RawNumber(s, n, copy);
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
};

} // namespace bounded_json

// Parses `size` bytes into `document` (strict JSON: no NaN or Infinity, nothing after the
// value). Empty on success, else one line saying what is wrong and at which byte.
inline std::string parseBoundedJson(rapidjson::Document& document, const char* text, size_t size,
                                    unsigned maxDepth) {
    rapidjson::ParseResult result;
    bool tooDeep = false;
    auto generator = [&](rapidjson::Document& handler) {
        bounded_json::DepthLimiter<rapidjson::Document> limiter(handler, maxDepth);
        rapidjson::MemoryStream stream(text, size);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, limiter);
        tooDeep = limiter.tooDeep();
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
    return std::string(rapidjson::GetParseError_En(result.Code())) + where;
}

} // namespace engine
