/*
 * Parses a skeleton's JSON text into SkeletonData and evaluates the curves between animation keys.
 * parseSkeletonJson checks size, scale and nesting, builds the JSON tree, and hands it to a Reader
 * that fills a local SkeletonData in the order bones, slots, skins, animations, because each stage
 * looks up names stored by the earlier ones. Names become indices into the bone, slot and atlas
 * region lists. Bad content throws a Failure that ends as one log line and a false result, with
 * the caller's data replaced only on success. Curve::apply and the find methods work on the
 * finished data.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Beyond these a file is damage, not a rig: the game's skeletons hold a few dozen of each.
constexpr size_t kMaxTextBytes = 16u << 20;
// The limit is inclusive: 64 open brackets pass, the 65th is refused.
constexpr int kMaxNesting = 64;
constexpr size_t kMaxItems = 10000;
// Counted over the whole file by Reader::_keys, while kMaxItems applies to each list separately.
constexpr size_t kMaxKeys = 1000000;
// Compared with the number as written in the file, before the skeleton's scale is applied.
constexpr double kNumberLimit = 1e6;

// Thrown by the helpers and Reader below, and caught in parseSkeletonJson, which logs the reason.
// It does not derive from std::exception, so it needs its own catch clause there.
struct Failure {
    std::string reason;
};

// nlohmann builds its tree iteratively but the file need never nest deeply; refusing deep
// nesting up front keeps hostile files cheap.
bool nestsTooDeeply(const std::string& text) {
    // Counts open brackets in one pass without building anything. Brackets inside strings are text
    // and must not count, so the scan follows quotes and escapes: in "a\"[" the escaped quote does
    // not end the string and the bracket is ignored. Mismatched brackets are left for the JSON
    // parser to reject.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxNesting) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// The range is checked on the double, before narrowing, so an oversized value is refused instead
// of being converted. A value that is not a number makes get throw nlohmann's own exception, which
// parseSkeletonJson also catches.
float finite(const Json& value) {
    double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > kNumberLimit) throw Failure{"a number out of range"};
    return float(number);
}

// A missing key and a value of another type both give the fallback; only a number that is out of
// range fails the file.
float number(const Json& object, const char* key, float fallback) {
    auto it = object.find(key);
    return it == object.end() || !it->is_number() ? fallback : finite(*it);
}

std::string string(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Stricter than number() and string(): a wrong type fails the file, while a missing or null member
// returns nullptr and counts as absent. The pointer refers into the JSON tree and is valid only as
// long as that tree.
const Json* member(const Json& object, const char* key, Json::value_t type) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    if (it->type() != type) throw Failure{std::string("\"") + key + "\" has the wrong type"};
    return &*it;
}

void checkCount(size_t count, const char* what) {
    if (count > kMaxItems) throw Failure{std::string("too many ") + what};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "rrggbbaa" (or "rrggbb").
Color4F colour(const Json& object, const char* key, const Color4F& fallback) {
    // string() gives an empty text for a missing or non-string value, so both take the fallback.
    std::string text = string(object, key);
    if (text.empty()) return fallback;
    if (text.size() != 8 && text.size() != 6) throw Failure{std::string("bad colour \"") + text + "\""};
    // Alpha starts at 1 because the six-digit form never writes it: "ff8000" gives 1, 128/255
    // (about 0.502), 0 and alpha 1.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) throw Failure{std::string("bad colour \"") + text + "\""};
        channels[i] = float(high * 16 + low) / 255.f;
    }
    return Color4F(channels[0], channels[1], channels[2], channels[3]);
}

// A missing blend arrives as an empty name and means normal. An unknown name fails the file
// instead of quietly drawing with another blend.
SlotBlend blendOf(const std::string& name) {
    if (name.empty() || name == "normal") return SlotBlend::NORMAL;
    if (name == "additive") return SlotBlend::ADDITIVE;
    if (name == "multiply") return SlotBlend::MULTIPLY;
    if (name == "screen") return SlotBlend::SCREEN;
    throw Failure{"unknown blend \"" + name + "\""};
}

// Fills one SkeletonData in a single call to read(). It holds references to the atlas and the
// data, so both must outlive it. After a throw the data is half filled and must be discarded.
class Reader {
public:
    Reader(const Atlas& atlas, float scale, SkeletonData& data) : _atlas(atlas), _scale(scale), _data(data) {}

    void read(const Json& root) {
        if (!root.is_object()) throw Failure{"not a skeleton object"};
        // Decides how bezier control points are read, so it must be set before readAnimations.
        // Without a "skeleton" object or with a version not starting with 4, the points are taken
        // as fractions already.
        if (const Json* skeleton = member(root, "skeleton", Json::value_t::object))
            _absoluteCurves = string(*skeleton, "spine").rfind("4", 0) == 0;
        if (const Json* bones = member(root, "bones", Json::value_t::array)) readBones(*bones);
        if (_data.bones.empty()) throw Failure{"no bones"};
        if (const Json* slots = member(root, "slots", Json::value_t::array)) readSlots(*slots);
        // Looked up directly because member() accepts a single type and skins may be an object or
        // an array.
        auto skins = root.find("skins");
        if (skins != root.end()) readSkins(*skins);
        if (const Json* animations = member(root, "animations", Json::value_t::object)) readAnimations(*animations);
    }

private:
    void readBones(const Json& bones) {
        checkCount(bones.size(), "bones");
        for (const Json& entry : bones) {
            if (!entry.is_object()) throw Failure{"a bone is not an object"};
            BoneData bone;
            bone.name = string(entry, "name");
            if (bone.name.empty() || _data.findBone(bone.name) >= 0) throw Failure{"a bone without a unique name"};
            std::string parent = string(entry, "parent");
            if (!parent.empty()) {
                // Only bones already stored can be found, so a parent's index is always lower than
                // its child's. This also rules out cycles and a bone being its own parent.
                bone.parent = _data.findBone(parent);
                if (bone.parent < 0) throw Failure{"bone \"" + bone.name + "\" comes before its parent"};
            }
            // Only lengths take the skeleton's scale; rotation, scale factors and shear are
            // independent of size.
            bone.x = number(entry, "x", 0) * _scale;
            bone.y = number(entry, "y", 0) * _scale;
            bone.rotation = number(entry, "rotation", 0);
            bone.scaleX = number(entry, "scaleX", 1);
            bone.scaleY = number(entry, "scaleY", 1);
            bone.shearX = number(entry, "shearX", 0);
            bone.shearY = number(entry, "shearY", 0);
            _data.bones.push_back(bone);
        }
    }

    void readSlots(const Json& slots) {
        checkCount(slots.size(), "slots");
        for (const Json& entry : slots) {
            if (!entry.is_object()) throw Failure{"a slot is not an object"};
            SlotData slot;
            slot.name = string(entry, "name");
            if (slot.name.empty() || _data.findSlot(slot.name) >= 0) throw Failure{"a slot without a unique name"};
            // A slot without a "bone" entry searches for the empty name, which readBones never
            // stores, so it fails here as well.
            slot.bone = _data.findBone(string(entry, "bone"));
            if (slot.bone < 0) throw Failure{"slot \"" + slot.name + "\" has no bone"};
            slot.colour = colour(entry, "color", Color4F());
            // Kept as a name and not checked against the skins, which are read later.
            slot.attachment = string(entry, "attachment");
            slot.blend = blendOf(string(entry, "blend"));
            _data.slots.push_back(slot);
        }
    }

    // Both layouts: an object of skins by name, or an array of {name, attachments}.
    void readSkins(const Json& skins) {
        checkCount(skins.size(), "skins");
        if (skins.is_object()) {
            for (auto& [name, attachments] : skins.items()) addSkin(name, attachments);
        } else if (skins.is_array()) {
            for (const Json& entry : skins) {
                if (!entry.is_object()) throw Failure{"a skin is not an object"};
                auto attachments = entry.find("attachments");
                addSkin(string(entry, "name"), attachments == entry.end() ? Json::object() : *attachments);
            }
        } else {
            throw Failure{"\"skins\" has the wrong type"};
        }
        auto isDefault = [](const Skin& skin) { return skin.name == "default"; };
        // Puts the default skin first whatever its place in the file, and leaves the others in
        // their relative order.
        std::stable_partition(_data.skins.begin(), _data.skins.end(), isDefault);
    }

    void addSkin(const std::string& name, const Json& slots) {
        if (name.empty() || _data.findSkin(name)) throw Failure{"a skin without a unique name"};
        if (!slots.is_object()) throw Failure{"skin \"" + name + "\" is not an object"};
        Skin skin;
        skin.name = name;
        // One entry per slot, even for slots this skin leaves empty, so Skin::find can index by
        // slot number. This is why slots must be read before skins.
        skin.attachments.resize(_data.slots.size());
        for (auto& [slotName, attachments] : slots.items()) {
            int slot = _data.findSlot(slotName);
            if (slot < 0) throw Failure{"skin \"" + name + "\" names an unknown slot \"" + slotName + "\""};
            if (!attachments.is_object()) throw Failure{"skin \"" + name + "\" has a bad slot"};
            checkCount(attachments.size(), "attachments");
            for (auto& [attachmentName, entry] : attachments.items()) {
                if (!entry.is_object()) throw Failure{"attachment \"" + attachmentName + "\" is not an object"};
                std::string type = string(entry, "type");
                if (!type.empty() && type != "region") continue;  // meshes, boxes, paths: not drawn here
                skin.attachments[size_t(slot)][attachmentName] = regionAttachment(attachmentName, entry);
            }
        }
        _data.skins.push_back(std::move(skin));
    }

    RegionAttachment regionAttachment(const std::string& key, const Json& entry) {
        // The region name is taken from "path", then "name", then the attachment's own key,
        // whichever is filled first.
        std::string path = string(entry, "path");
        if (path.empty()) path = string(entry, "name");
        if (path.empty()) path = key;
        const AtlasRegion* region = _atlas.findRegion(path);
        if (!region) throw Failure{"region \"" + path + "\" is not in the atlas"};
        RegionAttachment attachment;
        // Stored as an index rather than a pointer, so it still holds after the atlas moves with
        // the finished data. The subtraction is valid because findRegion searched this same atlas.
        attachment.region = int(region - _atlas.regions.data());
        attachment.x = number(entry, "x", 0) * _scale;
        attachment.y = number(entry, "y", 0) * _scale;
        attachment.rotation = number(entry, "rotation", 0);
        attachment.scaleX = number(entry, "scaleX", 1);
        attachment.scaleY = number(entry, "scaleY", 1);
        // A missing size falls back to the region's original size, then scales like a written one:
        // an original width of 64 at scale 0.5 gives 32.
        attachment.width = number(entry, "width", float(region->originalWidth)) * _scale;
        attachment.height = number(entry, "height", float(region->originalHeight)) * _scale;
        attachment.colour = colour(entry, "color", Color4F());
        return attachment;
    }

    void readAnimations(const Json& animations) {
        checkCount(animations.size(), "animations");
        for (auto& [name, entry] : animations.items()) {
            if (!entry.is_object()) throw Failure{"animation \"" + name + "\" is not an object"};
            Animation animation;
            animation.name = name;
            if (const Json* bones = member(entry, "bones", Json::value_t::object)) readBoneTimelines(*bones, animation);
            if (const Json* slots = member(entry, "slots", Json::value_t::object)) readSlotTimelines(*slots, animation);
            const Json* order = member(entry, "drawOrder", Json::value_t::array);
            // The second spelling is tried only when the first is absent, so one list at most is
            // read.
            if (!order) order = member(entry, "draworder", Json::value_t::array);
            if (order) readDrawOrder(*order, animation);
            _data.animations.push_back(std::move(animation));
        }
    }

    // The key's time, which must not run backwards.
    float keyTime(const Json& key, const std::vector<float>& times, Animation& animation) {
        if (!key.is_object()) throw Failure{"a key is not an object"};
        if (++_keys > kMaxKeys) throw Failure{"too many keys"};
        float time = number(key, "time", 0);
        // Equal times are allowed, so code that divides by the gap between two keys must handle
        // zero. The caller appends the time after this returns, so times.back() is still the
        // previous key.
        if (time < 0 || (!times.empty() && time < times.back())) throw Failure{"keys out of time order"};
        // The duration is the latest key time over all timelines that are read; timelines skipped
        // for their type do not lengthen it.
        animation.duration = std::max(animation.duration, time);
        return time;
    }

    // A curve on a key shapes the way to the next key. Files of the newer layout give the control
    // points in time and value; they become fractions of the segment once the next key is known.
    Curve curve(const Json& key) {
        Curve result;
        auto it = key.find("curve");
        if (it == key.end()) return result;
        if (it->is_string()) {
            if (it->get<std::string>() == "stepped") result.kind = Curve::Kind::STEPPED;
            return result;
        }
        float points[4];
        // Only the first four numbers are used; a longer array is accepted and the rest ignored.
        if (it->is_array() && it->size() >= 4) {
            for (size_t i = 0; i < 4; ++i) {
                const Json& value = (*it)[i];
                if (!value.is_number()) throw Failure{"bad curve"};
                points[i] = finite(value);
            }
        } else if (it->is_number()) {
            // The older layout spreads the points over "curve", "c2", "c3" and "c4". Missing ones
            // default to 0, 1 and 1, which places the second control point at the segment's end.
            points[0] = number(key, "curve", 0);
            points[1] = number(key, "c2", 0);
            points[2] = number(key, "c3", 1);
            points[3] = number(key, "c4", 1);
        } else {
            return result;
        }
        result.kind = Curve::Kind::BEZIER;
        result.cx1 = points[0];
        result.cy1 = points[1];
        result.cx2 = points[2];
        result.cy2 = points[3];
        return result;
    }

    // Turns absolute control points (newer layout) into fractions of each segment.
    void normaliseCurves(std::vector<Curve>& curves, const std::vector<float>& times,
                         const std::vector<float>& values) {
        if (!_absoluteCurves) return;
        for (size_t i = 0; i < curves.size(); ++i) {
            Curve& c = curves[i];
            if (c.kind != Curve::Kind::BEZIER) continue;
            // The last key has no segment after it, and two keys at one time have a segment of
            // zero length. Neither gives a span to divide by, so the curve becomes linear.
            if (i + 1 >= curves.size() || times[i + 1] <= times[i]) {
                c.kind = Curve::Kind::LINEAR;
                continue;
            }
            float span = times[i + 1] - times[i];
            float rise = values[i + 1] - values[i];
            // With times 1 to 3 and values 10 to 30, control points (1.5, 15) and (2.5, 30) become
            // (0.25, 0.25) and (0.75, 1).
            c.cx1 = (c.cx1 - times[i]) / span;
            c.cx2 = (c.cx2 - times[i]) / span;
            // A flat segment would divide by zero. Using the same fractions on both axes makes the
            // curve give back the time fraction, as a linear one does.
            if (std::fabs(rise) < 1e-6f) {
                c.cy1 = c.cx1;
                c.cy2 = c.cx2;
            } else {
                c.cy1 = (c.cy1 - values[i]) / rise;
                c.cy2 = (c.cy2 - values[i]) / rise;
            }
        }
    }

    void readBoneTimelines(const Json& bones, Animation& animation) {
        for (auto& [boneName, timelines] : bones.items()) {
            int bone = _data.findBone(boneName);
            if (bone < 0) throw Failure{"animation \"" + animation.name + "\" names an unknown bone"};
            if (!timelines.is_object()) throw Failure{"bad timelines of bone \"" + boneName + "\""};
            for (auto& [type, keys] : timelines.items()) {
                BoneTimeline timeline;
                timeline.bone = bone;
                // Defaults for a key that omits x or y: 1 for scale timelines, 0 for the others.
                float fallback = 0, scale = 1;
                if (type == "rotate") {
                    timeline.property = BoneTimeline::Property::ROTATE;
                } else if (type == "translate") {
                    timeline.property = BoneTimeline::Property::TRANSLATE;
                    scale = _scale;
                } else if (type == "scale") {
                    timeline.property = BoneTimeline::Property::SCALE;
                    fallback = 1;
                } else if (type == "shear") {
                    timeline.property = BoneTimeline::Property::SHEAR;
                } else {
                    // Other timeline types are skipped before their keys are read, so those keys
                    // do not count towards kMaxKeys.
                    continue;
                }
                if (!keys.is_array()) throw Failure{"bad \"" + type + "\" timeline"};
                for (const Json& key : keys) {
                    timeline.times.push_back(keyTime(key, timeline.times, animation));
                    if (timeline.property == BoneTimeline::Property::ROTATE) {
                        timeline.x.push_back(number(key, "angle", number(key, "value", 0)));
                        timeline.y.push_back(0);
                    } else {
                        timeline.x.push_back(number(key, "x", fallback) * scale);
                        timeline.y.push_back(number(key, "y", fallback) * scale);
                    }
                    timeline.curves.push_back(curve(key));
                }
                normaliseCurves(timeline.curves, timeline.times, timeline.x);
                // Empty timelines are dropped, so a stored one has at least one key and its times,
                // x, y and curves have equal lengths.
                if (!timeline.times.empty()) animation.bones.push_back(std::move(timeline));
            }
        }
    }

    void readSlotTimelines(const Json& slots, Animation& animation) {
        for (auto& [slotName, timelines] : slots.items()) {
            int slot = _data.findSlot(slotName);
            if (slot < 0) throw Failure{"animation \"" + animation.name + "\" names an unknown slot"};
            if (!timelines.is_object()) throw Failure{"bad timelines of slot \"" + slotName + "\""};
            for (auto& [type, keys] : timelines.items()) {
                // Checked before the type is looked at, so even a timeline that is then skipped
                // must be an array.
                if (!keys.is_array()) throw Failure{"bad \"" + type + "\" timeline"};
                if (type == "attachment") {
                    AttachmentTimeline timeline;
                    timeline.slot = slot;
                    for (const Json& key : keys) {
                        timeline.times.push_back(keyTime(key, timeline.times, animation));
                        timeline.names.push_back(string(key, "name"));
                    }
                    if (!timeline.times.empty()) animation.attachments.push_back(std::move(timeline));
                } else if (type == "color" || type == "rgba") {
                    ColourTimeline timeline;
                    timeline.slot = slot;
                    std::vector<float> alphas;
                    for (const Json& key : keys) {
                        timeline.times.push_back(keyTime(key, timeline.times, animation));
                        timeline.colours.push_back(colour(key, "color", Color4F()));
                        alphas.push_back(timeline.colours.back().a);
                        timeline.curves.push_back(curve(key));
                    }
                    normaliseCurves(timeline.curves, timeline.times, alphas);
                    if (!timeline.times.empty()) animation.colours.push_back(std::move(timeline));
                }
            }
        }
    }

    // Each key moves some slots by an offset from their setup place; the rest keep their order.
    void readDrawOrder(const Json& keys, Animation& animation) {
        DrawOrderTimeline& timeline = animation.drawOrder;
        size_t count = _data.slots.size();
        for (const Json& key : keys) {
            timeline.times.push_back(keyTime(key, timeline.times, animation));
            std::vector<int> order;
            if (const Json* offsets = member(key, "offsets", Json::value_t::array)) {
                // -1 marks a free place. Moved slots claim their places first, then the others
                // fill the gaps in setup order. With four slots and slot 1 offset by 2, order[3]
                // becomes 1, unchanged is 0, 2, 3, and the result is 0, 2, 3, 1.
                order.assign(count, -1);
                std::vector<int> unchanged;
                size_t original = 0;
                for (const Json& entry : *offsets) {
                    if (!entry.is_object()) throw Failure{"bad draw-order offset"};
                    int slot = _data.findSlot(string(entry, "slot"));
                    // Entries must come in rising slot order, since original only moves forward. A
                    // slot listed twice is refused too, because original has already passed it.
                    if (slot < 0 || size_t(slot) < original) throw Failure{"bad draw-order slot"};
                    while (original < size_t(slot)) unchanged.push_back(int(original++));
                    long place = long(slot) + long(number(entry, "offset", 0));
                    // Rejects places outside the list and places already taken, so the result
                    // holds each slot exactly once.
                    if (place < 0 || size_t(place) >= count || order[size_t(place)] >= 0)
                        throw Failure{"bad draw-order offset"};
                    order[size_t(place)] = int(original++);
                }
                while (original < count) unchanged.push_back(int(original++));
                size_t next = 0;
                for (int& entry : order)
                    if (entry < 0) {
                        if (next >= unchanged.size()) throw Failure{"bad draw-order offset"};
                        entry = unchanged[next++];
                    }
            }
            // A key without offsets stores an empty order, so orders stays parallel to times;
            // readers must not index it by slot count.
            timeline.orders.push_back(std::move(order));
        }
    }

    const Atlas& _atlas;
    float _scale;
    SkeletonData& _data;
    bool _absoluteCurves = false;
    size_t _keys = 0;
};

// One axis of a cubic bezier with its ends fixed at 0 and 1. For s = 0.5, c1 = 0.25 and c2 = 1 it
// gives 0.09375 + 0.375 + 0.125 = 0.59375.
float bezierAxis(float s, float c1, float c2) {
    float inverse = 1 - s;
    return 3 * inverse * inverse * s * c1 + 3 * inverse * s * s * c2 + s * s * s;
}

}  // namespace

// Maps the time fraction t of a segment to the fraction of the way between its two key values.
// Stepped returns 0, which holds the earlier key's value.
float Curve::apply(float t) const {
    switch (kind) {
    case Kind::LINEAR: return t;
    case Kind::STEPPED: return 0;
    case Kind::BEZIER: break;
    }
    // x(s) is monotonic with control x in [0, 1]: find s for the time, then read the value.
    float x1 = std::clamp(cx1, 0.f, 1.f), x2 = std::clamp(cx2, 0.f, 1.f);
    float low = 0, high = 1;
    // Halves the interval 20 times, leaving a width of about one millionth. The search relies on x
    // rising with s, which the clamp above ensures.
    for (int i = 0; i < 20; ++i) {
        float mid = (low + high) * 0.5f;
        if (bezierAxis(mid, x1, x2) < t)
            low = mid;
        else
            high = mid;
    }
    // The value controls are not clamped, so a curve may overshoot below 0 or above 1. With cx1 =
    // 1/3 and cx2 = 2/3, s equals t, so cy1 = 0, cy2 = 1 and t = 0.25 give 0.15625.
    return bezierAxis((low + high) * 0.5f, cy1, cy2);
}

// Returns nullptr for a slot out of range, including the -1 of a failed findSlot, and for a name
// this skin lacks in that slot. The pointer refers into the skin itself.
const RegionAttachment* Skin::find(int slot, const std::string& name) const {
    if (slot < 0 || size_t(slot) >= attachments.size()) return nullptr;
    auto it = attachments[size_t(slot)].find(name);
    return it == attachments[size_t(slot)].end() ? nullptr : &it->second;
}

// A linear search, returning -1 when nothing matches. The reader also uses it to refuse duplicate
// names, so a match is unique in parsed data.
int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const Skin& skin : skins)
        if (skin.name == name) return &skin;
    return nullptr;
}

// The pointer refers into the animations vector, so it must not be kept beyond the data or across
// a change to that vector.
const Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const Animation& animation : animations)
        if (animation.name == name) return &animation;
    return nullptr;
}

bool parseSkeletonJson(const std::string& text, const Atlas& atlas, float scale, const std::string& nameForLog,
                       SkeletonData& data) {
    auto fail = [&](const std::string& reason) {
        log("Skeleton: \"%s\": %s", nameForLog.c_str(), reason.c_str());
        return false;
    };
    if (text.size() > kMaxTextBytes) return fail("file too large");
    // The isfinite test is needed as well as the sign test, because NaN passes a comparison with
    // zero.
    if (!std::isfinite(scale) || scale <= 0) return fail("bad scale");
    if (nestsTooDeeply(text)) return fail("nested too deeply");
    // With exceptions turned off, a syntax error gives a discarded value, which is tested next.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) return fail("not JSON");
    SkeletonData read;
    // The atlas is copied in first because the Reader resolves regions against this copy, keeping
    // the stored indices matched to the atlas that travels with the data.
    read.atlas = atlas;
    try {
        Reader(read.atlas, scale, read).read(root);
    } catch (const Failure& failure) {
        return fail(failure.reason);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    data = std::move(read);
    return true;
}

}  // namespace engine
