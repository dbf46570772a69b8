/*
 * Reads a script of touches, waits and other steps from JSON, checks it, and writes one back as
 * JSON. load collects the text and passes it to parse, which has readStep check each step alone
 * and then checks touches against the steps before them. The first problem ends the parse with a
 * message, so a caller gets the full script or none. A step's kind decides its members, its checks
 * and its output, so a new kind must be added to the table of kinds and to each switch over them.
 */
#include "desktop/Script.h"

#include "desktop/JsonNumber.h"
#include "engine/platform/BoundedJson.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <set>

namespace desktop {
namespace {

using Kind = ScriptStep::Kind;

// Both the lookup of "do" and the list in its error message run over this table: a kind left out
// would be refused as unknown.
constexpr Kind ALL_KINDS[] = {Kind::Down,       Kind::Move,     Kind::Up,         Kind::Cancel,
                              Kind::Wait,       Kind::Focus,    Kind::Background, Kind::LoseContext,
                              Kind::Screenshot, Kind::DumpScene};

// The members each kind of step takes besides "do".
std::set<std::string> fieldsOf(Kind kind) {
    // Each set is both what is allowed and what is required; no member is optional.
    switch (kind) {
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
    case Kind::Cancel:
        return {"id", "x", "y"};
    case Kind::Wait:
        return {"seconds"};
    case Kind::Focus:
    case Kind::Background:
        return {"value"};
    case Kind::LoseContext:
        return {};
    case Kind::Screenshot:
    case Kind::DumpScene:
        return {"path"};
    }
    return {};
}

std::string kindList() {
    std::string s;
    for (Kind k : ALL_KINDS) {
        s += (s.empty() ? "" : ", ") + std::string(ScriptStep::kindName(k));
    }
    return s;
}

// Empty when the member is a number within one board's size of the board.
std::string coordinateProblem(const rapidjson::Value& step, const char* name, float boardSide) {
    // The member must exist; readStep has made sure of that before it calls this.
    const rapidjson::Value& v = step[name];
    // GetDouble needs a number, so anything else reads as 0 and is refused by the IsNumber test
    // below. With a side of 1000 the accepted range is -1000 to 2000.
    double c = v.IsNumber() ? v.GetDouble() : 0;
    if (!v.IsNumber() || !std::isfinite(c) || c < -boardSide || c > 2 * boardSide) {
        return std::string("\"") + name + "\" must be a number from " +
               std::to_string(static_cast<int>(-boardSide)) + " to " +
               std::to_string(static_cast<int>(2 * boardSide));
    }
    return {};
}

// Reads one step; returns an error text without the step number, or empty.
std::string readStep(const rapidjson::Value& v, ScriptStep& step) {
    if (!v.IsObject()) {
        return "must be an object such as {\"do\":\"wait\",\"seconds\":1}";
    }
    auto doIt = v.FindMember("do");
    if (doIt == v.MemberEnd()) {
        return "\"do\" is missing";
    }
    bool known = false;
    if (doIt->value.IsString()) {
        for (Kind k : ALL_KINDS) {
            // Comparing as std::string compares contents rather than pointers. Case counts, so
            // "Wait" is unknown.
            if (doIt->value.GetString() == std::string(ScriptStep::kindName(k))) {
                step.kind = k;
                known = true;
            }
        }
    }
    if (!known) {
        return "\"do\" must be one of " + kindList();
    }
    std::set<std::string> fields = fieldsOf(step.kind);
    // Unknown names are reported before missing ones, so a misspelt "secnds" is itself named,
    // rather than "seconds" being called missing.
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
        std::string name = m->name.GetString();
        if (name != "do" && !fields.count(name)) {
            return "unknown field \"" + name + "\" for \"" + ScriptStep::kindName(step.kind) + "\"";
        }
    }
    // Once this loop has passed, the switch below can read the members with v[...], which needs
    // them to exist.
    for (const std::string& name : fields) {
        if (!v.HasMember(name.c_str())) {
            return "\"" + name + "\" is missing";
        }
    }
    switch (step.kind) {
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
    case Kind::Cancel:
        // IsInt refuses 1.0 and text, as well as whole numbers beyond the range of int.
        if (!v["id"].IsInt() || v["id"].GetInt() < 0) {
            return "\"id\" must be a whole number, 0 or more";
        }
        if (std::string problem = coordinateProblem(v, "x", Script::LARGEST_BOARD.width);
            !problem.empty()) {
            return problem;
        }
        if (std::string problem = coordinateProblem(v, "y", Script::LARGEST_BOARD.height);
            !problem.empty()) {
            return problem;
        }
        // The step is filled in only after the id and both coordinates have passed; the range was
        // tested on the doubles, and narrowing to float comes last.
        step.id = v["id"].GetInt();
        step.point = {static_cast<float>(v["x"].GetDouble()),
                      static_cast<float>(v["y"].GetDouble())};
        break;
    case Kind::Wait: {
        const auto& s = v["seconds"];
        // Written as a negated >= so that NaN, which compares false with everything, would be
        // refused as well.
        if (!s.IsNumber() || !(s.GetDouble() >= 0) || s.GetDouble() > Script::MAX_WAIT) {
            return "\"seconds\" must be a number from 0 to " +
                   std::to_string(static_cast<int>(Script::MAX_WAIT));
        }
        step.seconds = s.GetDouble();
        break;
    }
    case Kind::Focus:
    case Kind::Background:
        if (!v["value"].IsBool()) {
            return "\"value\" must be true or false";
        }
        step.value = v["value"].GetBool();
        break;
    case Kind::LoseContext:
        break;
    case Kind::Screenshot:
    case Kind::DumpScene:
        if (!v["path"].IsString() || v["path"].GetStringLength() == 0) {
            return "\"path\" must be a non-empty text";
        }
        step.path = v["path"].GetString();
        break;
    }
    return {};
}

} // namespace

const char* ScriptStep::kindName(Kind kind) {
    switch (kind) {
    case Kind::Down:
        return "down";
    case Kind::Move:
        return "move";
    case Kind::Up:
        return "up";
    case Kind::Cancel:
        return "cancel";
    case Kind::Wait:
        return "wait";
    case Kind::Focus:
        return "focus";
    case Kind::Background:
        return "background";
    case Kind::LoseContext:
        return "lose_context";
    case Kind::Screenshot:
        return "screenshot";
    case Kind::DumpScene:
        return "dump_scene";
    }
    // Reached only by a value outside the enum.
    return "";
}

std::optional<Script> Script::parse(const std::string& json, std::string& error) {
    // The size is tested before parsing, so an oversized text costs no parse. The shift turns
    // bytes into whole megabytes: 2097152 >> 20 is 2.
    if (json.size() > MAX_BYTES) {
        error = "a script may hold at most " + std::to_string(MAX_BYTES >> 20) + " MB";
        return std::nullopt;
    }
    rapidjson::Document doc;
    if (std::string problem = engine::parseBoundedJson(doc, json.data(), json.size(), MAX_DEPTH);
        !problem.empty()) {
        error = "not valid JSON: " + problem;
        return std::nullopt;
    }
    if (!doc.IsObject() || !doc.HasMember("steps") || !doc["steps"].IsArray()) {
        error = "a script is a JSON object with a \"steps\" array";
        return std::nullopt;
    }
    // Through a const view: clang rejects rapidjson's non-const iterator comparison in C++20.
    const rapidjson::Value& root = doc;
    // Other members are errors rather than ignored, so a misspelling does not pass unnoticed.
    for (auto m = root.MemberBegin(); m != root.MemberEnd(); ++m) {
        if (std::string(m->name.GetString()) != "steps") {
            error = std::string("unknown field \"") + m->name.GetString() +
                    "\" (a script holds only \"steps\")";
            return std::nullopt;
        }
    }
    Script script;
    // The ids of the fingers that are down after the steps accepted so far.
    std::set<int> down;
    const auto& steps = doc["steps"];
    for (rapidjson::SizeType i = 0; i < steps.Size(); ++i) {
        ScriptStep step;
        std::string problem = readStep(steps[i], step);
        // A finger must go down before it moves or lifts, and not twice.
        if (problem.empty() && step.isTouch()) {
            // For one finger, down, move, up, down passes; down, down fails at the second step,
            // and down, up, up at the third, as the first up took the id out of the set. Each id
            // is followed separately, so other fingers may come and go in between.
            bool isDown = down.count(step.id) > 0;
            if (step.kind == Kind::Down && isDown) {
                problem = "finger " + std::to_string(step.id) + " is already down";
            } else if (step.kind != Kind::Down && !isDown) {
                problem = "finger " + std::to_string(step.id) + " is not down";
            } else if (step.kind == Kind::Down) {
                down.insert(step.id);
            } else if (step.kind != Kind::Move) {
                // Up and Cancel both end the touch, after which the id may go down again.
                down.erase(step.id);
            }
        }
        if (!problem.empty()) {
            // Counted from 1 for the reader: the first step, i = 0, is "step 1".
            error = "step " + std::to_string(i + 1) + ": " + problem;
            return std::nullopt;
        }
        script.add(std::move(step));
    }
    // Fingers still down at the end are accepted.
    return script;
}

std::optional<Script> Script::load(const std::string& path, std::string& error) {
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) {
            error = "cannot read " + path;
            return std::nullopt;
        }
    }
    std::istream& in = path == "-" ? std::cin : file;
    // Read up to one byte past the limit: enough to know the text is too long.
    std::string text;
    char chunk[65536];
    // The last chunk is usually short: read then sets the end and fail flags, but gcount still
    // gives its bytes, so they are kept. The next read yields 0 and ends the loop. A text over the
    // limit is refused by parse.
    while (text.size() <= MAX_BYTES && in.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
    }
    // Reaching the end sets the fail flag too, so only bad() tells a real read error.
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return parse(text, error);
}

std::string Script::toJson() const {
    // The outer text is put together by hand and each step gets a compact writer of its own, which
    // keeps one step to a line. A single wait of 1.5 seconds becomes {"do":"wait","seconds":1.5}
    // on an indented line between the opening and closing lines.
    std::string out = "{\"steps\": [";
    for (size_t i = 0; i < steps_.size(); ++i) {
        const ScriptStep& s = steps_[i];
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        w.StartObject();
        w.Key("do");
        w.String(ScriptStep::kindName(s.kind));
        // The members written here must match fieldsOf: parse refuses a step with one too many or
        // too few.
        switch (s.kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
            w.Key("id");
            w.Int(s.id);
            w.Key("x");
            writeNumber(w, s.point.x);
            w.Key("y");
            writeNumber(w, s.point.y);
            break;
        case Kind::Wait:
            w.Key("seconds");
            writeNumber(w, s.seconds);
            break;
        case Kind::Focus:
        case Kind::Background:
            w.Key("value");
            w.Bool(s.value);
            break;
        case Kind::LoseContext:
            break;
        case Kind::Screenshot:
        case Kind::DumpScene:
            w.Key("path");
            w.String(s.path.c_str(), static_cast<rapidjson::SizeType>(s.path.size()));
            break;
        }
        w.EndObject();
        // The comma goes before every step but the first, so none trails after the last.
        out += (i ? ",\n  " : "\n  ") + std::string(buf.GetString());
    }
    // Without steps the bracket closes at once, giving {"steps": []}.
    out += steps_.empty() ? "]}\n" : "\n]}\n";
    return out;
}

} // namespace desktop
