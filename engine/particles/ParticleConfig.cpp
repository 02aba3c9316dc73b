/*
 * Turns the bytes of a particle-designer property list into a ParticleConfig. The XML is indexed
 * into a dictionary of nodes, settings are read from it with a default for a missing key, and an
 * embedded texture goes through base64 and then inflate. The helpers report bad data by throwing
 * Failure, which parseParticleConfig turns into a log line and a false result. The embedded
 * picture is only unpacked to its file bytes here; turning those into pixels is a separate, later
 * call.
 */
#include "engine/particles/ParticleConfig.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Numbers beyond this are damage, not design: no emitter moves a million points a second.
constexpr double kNumberLimit = 1e6;
// An embedded texture larger than this once inflated is refused (compression bombs).
constexpr size_t kMaxInflatedBytes = 32u << 20;

struct Failure {
    std::string reason;
};

// Maps the keys of a dict to their value nodes. It holds handles into the pugixml document, not
// copies of the text, so the document must outlive it.
class PlistDict {
public:
    explicit PlistDict(pugi::xml_node dict) {
        for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
            // pugixml's default parsing drops comments and whitespace-only text, so the node after
            // a key is its value element. A key at the very end has none and is skipped; of two
            // equal keys the later wins.
            pugi::xml_node value = key.next_sibling();
            if (value) _values[key.child_value()] = value;
        }
    }

    // A <real> or <integer> (or <true/>/<false/>); `fallback` when absent.
    float number(const char* key, float fallback) const {
        auto it = _values.find(key);
        if (it == _values.end()) return fallback;
        pugi::xml_node value = it->second;
        std::string type = value.name();
        if (type == "true") return 1;
        if (type == "false") return 0;
        if (type != "real" && type != "integer" && type != "string")
            throw Failure{std::string("\"") + key + "\" is not a number"};
        const char* text = value.child_value();
        // strtod sets errno on a range error but never clears it, so an old ERANGE would condemn a
        // good number.
        errno = 0;
        char* end = nullptr;
        double parsed = std::strtod(text, &end);
        while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
        // The whole text must be one number: "12px" stops at the p and throws. strtod also accepts
        // nan and inf, which isfinite turns away, and the limit keeps the int casts in readConfig
        // in range.
        if (end == text || (end && *end != '\0') || errno == ERANGE || !std::isfinite(parsed) ||
            std::fabs(parsed) > kNumberLimit)
            throw Failure{std::string("\"") + key + "\" has a bad number"};
        return float(parsed);
    }

    bool has(const char* key) const { return _values.count(key) != 0; }

    std::string string(const char* key) const {
        auto it = _values.find(key);
        return it == _values.end() ? std::string() : std::string(it->second.child_value());
    }

private:
    std::map<std::string, pugi::xml_node> _values;
};

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    // Takes both alphabets: plus and slash of plain base64, minus and underscore of the URL-safe
    // one.
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

std::vector<uint8_t> decodeBase64(const std::string& text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        int value = base64Value(c);
        if (value < 0) {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
            throw Failure{"\"textureImageData\" is not base64"};
        }
        bits = (bits << 6) | uint32_t(value);
        if (++count == 4) {
            bytes.push_back(uint8_t(bits >> 16));
            bytes.push_back(uint8_t(bits >> 8));
            bytes.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // A short last group: two characters carry 12 bits, whose top 8 make one byte; three carry 18
    // bits and make two. "TWE=" leaves 79236 in bits, and the shifts by 10 and 2 give the bytes 77
    // and 97. A single leftover character has too few bits for a byte and is dropped.
    if (count == 2) bytes.push_back(uint8_t(bits >> 4));
    if (count == 3) {
        bytes.push_back(uint8_t(bits >> 10));
        bytes.push_back(uint8_t(bits >> 2));
    }
    return bytes;
}

// gzip or zlib, told apart by the header.
std::vector<uint8_t> inflateBytes(const std::vector<uint8_t>& packed) {
    z_stream stream{};
    // 15 is the largest window, and adding 32 makes zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) throw Failure{"no inflater"};
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = uInt(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Checked after every chunk, so the output passes the limit by at most 16384 bytes.
        // Changing status, rather than throwing here, ends the loop and still reaches inflateEnd.
        if (out.size() > kMaxInflatedBytes) status = Z_MEM_ERROR;
        // Input used up while the chunk has room left means the stream is cut short. A full chunk
        // may have more output waiting, so that case goes round again.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) status = Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) throw Failure{"\"textureImageData\" does not inflate"};
    return out;
}

Color4F colour(const PlistDict& dict, const std::string& prefix, const Color4F& fallback) {
    auto channel = [&](const char* name, float value) {
        // Negative values down to -1 survive here; the emitter clamps the colours it computes to
        // 0..1.
        return std::clamp(dict.number((prefix + name).c_str(), value), -1.f, 1.f);
    };
    return Color4F(channel("Red", fallback.r), channel("Green", fallback.g), channel("Blue", fallback.b),
                   channel("Alpha", fallback.a));
}

uint32_t blendFactor(const PlistDict& dict, const char* key, uint32_t fallback) {
    float value = dict.number(key, float(fallback));
    // Checked before the cast, since converting a negative float to an unsigned integer is
    // undefined.
    if (value < 0 || value > 0xffff) throw Failure{std::string("\"") + key + "\" is not a blend factor"};
    return uint32_t(value);
}

void readConfig(const PlistDict& d, ParticleConfig& c) {
    float max = d.number("maxParticles", 0);
    c.maxParticles = int(std::clamp(max, 0.f, float(ParticleConfig::kMaxParticlesLimit)));
    c.duration = d.number("duration", -1);
    int type = int(d.number("emitterType", 0));
    if (type != 0 && type != 1) throw Failure{"unknown \"emitterType\""};
    c.emitterType = ParticleConfig::EmitterType(type);
    int position = int(d.number("positionType", 0));
    if (position < 0 || position > 2) throw Failure{"unknown \"positionType\""};
    c.positionType = ParticleConfig::PositionType(position);

    c.angle = d.number("angle", 0);
    c.angleVariance = d.number("angleVariance", 0);
    // Life also sets the rate of files that name none: 100 particles living 2 seconds make 50 a
    // second, and life 0 makes a rate of 0.
    c.life = std::max(0.f, d.number("particleLifespan", 0));
    c.lifeVariance = d.number("particleLifespanVariance", 0);
    c.startSize = d.number("startParticleSize", 0);
    c.startSizeVariance = d.number("startParticleSizeVariance", 0);
    // A missing key cannot default to 0, which is a real finish size: particles that shrink to
    // nothing.
    c.finishSize = d.number("finishParticleSize", ParticleConfig::kSameAsStartSize);
    c.finishSizeVariance = d.number("finishParticleSizeVariance", 0);
    c.startSpin = d.number("rotationStart", 0);
    c.startSpinVariance = d.number("rotationStartVariance", 0);
    c.endSpin = d.number("rotationEnd", 0);
    c.endSpinVariance = d.number("rotationEndVariance", 0);
    c.startColor = colour(d, "startColor", Color4F(1, 1, 1, 1));
    c.startColorVariance = colour(d, "startColorVariance", Color4F(0, 0, 0, 0));
    c.finishColor = colour(d, "finishColor", Color4F(1, 1, 1, 1));
    c.finishColorVariance = colour(d, "finishColorVariance", Color4F(0, 0, 0, 0));
    c.sourcePosition = Vec2(d.number("sourcePositionx", 0), d.number("sourcePositiony", 0));
    c.sourcePositionVariance = Vec2(d.number("sourcePositionVariancex", 0), d.number("sourcePositionVariancey", 0));

    c.gravity = Vec2(d.number("gravityx", 0), d.number("gravityy", 0));
    c.speed = d.number("speed", 0);
    c.speedVariance = d.number("speedVariance", 0);
    c.radialAcceleration = d.number("radialAcceleration", 0);
    c.radialAccelerationVariance = d.number("radialAccelVariance", 0);
    c.tangentialAcceleration = d.number("tangentialAcceleration", 0);
    c.tangentialAccelerationVariance = d.number("tangentialAccelVariance", 0);

    c.maxRadius = d.number("maxRadius", 0);
    c.maxRadiusVariance = d.number("maxRadiusVariance", 0);
    c.minRadius = d.number("minRadius", 0);
    c.minRadiusVariance = d.number("minRadiusVariance", 0);
    c.rotatePerSecond = d.number("rotatePerSecond", 0);
    c.rotatePerSecondVariance = d.number("rotatePerSecondVariance", 0);

    // The config still holds its own defaults at this point, so a missing key keeps them.
    c.blendSource = blendFactor(d, "blendFuncSource", c.blendSource);
    c.blendDestination = blendFactor(d, "blendFuncDestination", c.blendDestination);

    // Files without a rate keep the pool full: one life's worth of particles at a time.
    if (d.has("emissionRate"))
        c.emissionRate = std::max(0.f, d.number("emissionRate", 0));
    else
        c.emissionRate = c.life > 0 ? float(c.maxParticles) / c.life : 0;

    c.textureFileName = d.string("textureFileName");
    std::string embedded = d.string("textureImageData");
    // Damaged embedded data fails the whole file, even when a texture file is named as well.
    if (!embedded.empty()) c.embeddedTexture = inflateBytes(decodeBase64(embedded));
    if (c.textureFileName.empty() && c.embeddedTexture.empty()) throw Failure{"no texture named or embedded"};
}

}  // namespace

bool parseParticleConfig(const uint8_t* data, size_t size, const std::string& nameForLog, ParticleConfig& config) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        log("Particles: \"%s\" is not a property list (%s)", nameForLog.c_str(), parsed.description());
        return false;
    }
    pugi::xml_node dict = document.child("plist").child("dict");
    if (!dict) {
        log("Particles: \"%s\" holds no <plist><dict>", nameForLog.c_str());
        return false;
    }
    // Filled apart from the caller's config, so a failure halfway leaves that one untouched.
    ParticleConfig read;
    try {
        readConfig(PlistDict(dict), read);
    } catch (const Failure& failure) {
        log("Particles: \"%s\": %s", nameForLog.c_str(), failure.reason.c_str());
        return false;
    }
    config = std::move(read);
    return true;
}

Image decodeEmbeddedTexture(const ParticleConfig& config, const std::string& nameForLog) {
    if (config.embeddedTexture.empty()) return {};
    return decodeImage(config.embeddedTexture.data(), config.embeddedTexture.size(), nameForLog);
}

}  // namespace engine
