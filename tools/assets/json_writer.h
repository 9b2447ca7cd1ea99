// A small JSON text builder for the inspect output: objects, arrays, strings with
// escapes (8-bit names shown as Latin-1), numbers, booleans and null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veldmoor {

class JsonWriter {
public:
    // Structure. key() goes before each value inside an object.
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);

    // Values.
    JsonWriter& string(std::string_view text);
    JsonWriter& number(double value);
    JsonWriter& integer(std::int64_t value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();

    // The text built so far.
    const std::string& text() const { return out_; }

private:
    void separate();

    std::string out_;
    bool needComma_ = false;
};

// The CRC as eight lower-case hex digits, as the inspect output shows CRCs.
std::string hex8(std::uint32_t value);

}  // namespace veldmoor
