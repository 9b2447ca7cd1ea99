// JSON text building for veldmoor-assets.
#include "tools/assets/json_writer.h"

#include <cmath>
#include <cstdio>

namespace veldmoor {

// Builds JSON text by appending to one string, with a single flag that tells whether the next item
// needs a comma in front. Values and opening brackets first call separate, which writes the comma
// if one is due and clears the flag; finished values and closing brackets set it again. Nesting is
// not tracked or checked, so the caller must pair the begin and end calls and put a key before
// each value in an object.
void JsonWriter::separate() {
    if (needComma_) out_ += ',';
    needComma_ = false;
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ += '{';
    return *this;
}
JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    needComma_ = true;
    return *this;
}
JsonWriter& JsonWriter::beginArray() {
    separate();
    out_ += '[';
    return *this;
}
JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    needComma_ = true;
    return *this;
}
JsonWriter& JsonWriter::key(std::string_view name) {
    string(name);
    out_ += ':';
    // string() has just set the flag; clearing it keeps a comma from landing between the colon and
    // the value.
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    separate();
    out_ += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out_ += buf;
        } else {
            out_ += char(c);
        }
    }
    out_ += '"';
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::number(double value) {
    separate();
    if (!std::isfinite(value)) {
        out_ += "null";
    } else {
        char buf[32];
        // Rounds to nine significant digits, so larger whole numbers belong in integer().
        std::snprintf(buf, sizeof buf, "%.9g", value);
        out_ += buf;
    }
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
    separate();
    out_ += std::to_string(value);
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    needComma_ = true;
    return *this;
}

std::string hex8(std::uint32_t value) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", value);
    return buf;
}

}  // namespace veldmoor
