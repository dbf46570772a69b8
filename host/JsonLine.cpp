/*
 * Builds a JSON object in one string that starts with the opening brace. Each add method writes
 * the comma and key through beginField, then its value, and returns the line for chaining. Fields
 * keep the order of the calls, and a key added twice appears twice. The closing brace goes only
 * into the copy that str returns, so adding can continue afterwards.
 */
#include "host/JsonLine.h"

#include "engine/core/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace host {
namespace {

void appendFloat(std::string& out, float value) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    // The shortest text that reads back as the same float: 0.7f is "0.7".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator, so the end pointer bounds the text. The shortest form of a
    // float is far below 32 characters, so ec needs no check.
    out.append(buffer, end);
}

// Control characters (C0, DEL, C1) and the two line separators JavaScript rejects.
bool needsUnicodeEscape(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

std::string JsonLine::quote(std::string_view text) {
    std::string out = "\"";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        // This moves pos past the character, so the bytes from start to pos are its source text,
        // copied as they stand when no escape is needed.
        char32_t c = engine::nextCodePoint(text, pos);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        // Written out as U+FFFD's own three bytes, because the source bytes may be the ill-formed
        // ones.
        case engine::REPLACEMENT_CHARACTER:
            out += "\xEF\xBF\xBD";
            break;
        default:
            if (needsUnicodeEscape(c)) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out.append(text.substr(start, pos - start));
            }
        }
    }
    out += '"';
    return out;
}

void JsonLine::beginField(std::string_view key) {
    // A length of one means only the opening brace is there, so the first field gets no comma.
    if (text_.size() > 1) {
        text_ += ',';
    }
    text_ += quote(key);
    text_ += ':';
}

JsonLine& JsonLine::addInteger(std::string_view key, int64_t value) {
    beginField(key);
    text_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::addBool(std::string_view key, bool value) {
    beginField(key);
    text_ += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::addString(std::string_view key, std::string_view text) {
    beginField(key);
    text_ += quote(text);
    return *this;
}

JsonLine& JsonLine::addArgs(std::string_view key, const std::vector<HostArg>& args) {
    beginField(key);
    text_ += '[';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) {
            text_ += ',';
        }
        if (const bool* b = std::get_if<bool>(&args[i])) {
            text_ += *b ? "true" : "false";
        } else if (const float* f = std::get_if<float>(&args[i])) {
            appendFloat(text_, *f);
        } else {
            text_ += quote(std::get<std::string>(args[i]));
        }
    }
    text_ += ']';
    return *this;
}

} // namespace host
