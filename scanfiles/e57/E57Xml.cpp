/*
 * Parses the XML text into a tree with pugixml and turns each element under data3D into a ScanSpec
 * that the point decoding later relies on. ReadXmlScans walks the scans in order and hands each to
 * one XmlReader, whose ReadScan calls the field, pose and limits readers, which in turn rest on
 * two strict number parsers. A failing step returns false up the chain at once, leaving its
 * message in the reader for ReadXmlScans to pass on. The caller's list is replaced only after
 * every scan has been read, so a failure leaves it as it was.
 */
#include "E57Xml.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace scanfiles::e57 {

namespace {

class XmlReader {
public:
    // Holds NAME by reference, so the string must outlive the reader.
    explicit XmlReader(const std::string& name) : m_name(name) {}

    // Keeps the first message only, and returns false so that a check can report and leave in one
    // statement.
    bool Fail(const std::string& what) {
        if (m_error.empty()) m_error = m_name + ": XML section: " + what;
        return false;
    }
    const std::string& Error() const { return m_error; }

    // An integer attribute or element text; DEFAULT when absent or empty.
    bool Integer(const char* text, const std::string& what, int64_t fallback, int64_t& value) {
        // pugixml gives an empty string for a missing attribute, so a missing and an empty one
        // both end here.
        if (!text || !*text) {
            value = fallback;
            return true;
        }
        // strtoll sets errno on overflow but does not clear it on success; a leftover value would
        // reject a good number.
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(text, &end, 10);
        while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
        // The whole text must be used up: "12" followed by a newline passes, "12.5" stops at the
        // point and is refused.
        if (errno != 0 || end == text || *end != '\0')
            return Fail(what + " is not a whole number: \"" + Cut(text) + "\"");
        value = v;
        return true;
    }

    // The counterpart of Integer for doubles, with the same treatment of empty text and trailing
    // blanks.
    bool Real(const char* text, const std::string& what, double fallback, double& value) {
        if (!text || !*text) {
            value = fallback;
            return true;
        }
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
        // strtod accepts "nan" and "inf" and turns overflow into infinity; isfinite keeps all of
        // these out of scales, poses and limits.
        if (end == text || *end != '\0' || !std::isfinite(v))
            return Fail(what + " is not a finite number: \"" + Cut(text) + "\"");
        value = v;
        return true;
    }

    // The value of a Float element CHILD of NODE (FALLBACK when absent).
    bool FloatChild(const pugi::xml_node& node, const char* child, const std::string& where, double fallback,
                    double& value) {
        const pugi::xml_node element = node.child(child);
        if (!element) {
            value = fallback;
            return true;
        }
        // FALLBACK serves a missing element only; one that is there but empty reads as 0.
        return Real(element.child_value(), where + " " + child, 0.0, value);
    }

    bool ReadField(const pugi::xml_node& node, const std::string& where, Field& field) {
        field.name = node.name();
        const std::string type = node.attribute("type").value();
        const std::string what = where + " field " + field.name;
        if (type == "Float") {
            field.kind = FieldKind::Float;
            const std::string precision = node.attribute("precision").value();
            // A missing precision passes and leaves the field a 64-bit double, as only "single"
            // selects 32 bits.
            if (precision != "" && precision != "single" && precision != "double")
                return Fail(what + " has the precision \"" + Cut(precision.c_str()) + "\" (single or double)");
            field.single = precision == "single";
            return true;
        }
        if (type != "Integer" && type != "ScaledInteger")
            return Fail(what + " is of type \"" + Cut(type.c_str()) + "\", which cannot be read as a number");
        field.kind = type == "Integer" ? FieldKind::Integer : FieldKind::ScaledInteger;
        // A missing bound becomes the end of the int64 range, which FieldRange later takes as no
        // declared range.
        if (!Integer(node.attribute("minimum").value(), what + " minimum", INT64_MIN, field.minimum) ||
            !Integer(node.attribute("maximum").value(), what + " maximum", INT64_MAX, field.maximum))
            return false;
        // Must come before the subtraction below, which would wrap to a huge range if the bounds
        // were swapped.
        if (field.maximum < field.minimum) return Fail(what + " has a maximum below its minimum");
        if (field.kind == FieldKind::ScaledInteger &&
            (!Real(node.attribute("scale").value(), what + " scale", 1.0, field.scale) ||
             !Real(node.attribute("offset").value(), what + " offset", 0.0, field.offset)))
            return false;
        // A scale of 0 would turn every raw value into the offset. A negative scale is let
        // through.
        if (field.kind == FieldKind::ScaledInteger && field.scale == 0) return Fail(what + " has the scale 0");
        // Subtracted as unsigned because the full int64 range, 2^64 - 1, would overflow a signed
        // result.
        const uint64_t range = uint64_t(field.maximum) - uint64_t(field.minimum);
        // The bits needed for the largest distance from the minimum: -5 to 10 gives 15, so 64 - 60
        // = 4 bits. Zero is handled apart because __builtin_clzll(0) is undefined.
        field.bits = range == 0 ? 0 : 64 - __builtin_clzll(range);
        return true;
    }

    bool ReadPose(const pugi::xml_node& node, const std::string& where, Pose& pose) {
        pose.present = true;
        const pugi::xml_node rotation = node.child("rotation");
        const pugi::xml_node translation = node.child("translation");
        const char* q[] = {"w", "x", "y", "z"};
        // Without a rotation element the identity 1, 0, 0, 0 stays; within one, a missing
        // component counts as 0.
        for (int i = 0; i < 4; ++i)
            if (rotation && !FloatChild(rotation, q[i], where + " pose rotation", 0.0, pose.rotation[i])) return false;
        for (int i = 0; i < 3; ++i)
            if (translation &&
                !FloatChild(translation, q[i + 1], where + " pose translation", 0.0, pose.translation[i]))
                return false;
        const double norm = std::sqrt(pose.rotation[0] * pose.rotation[0] + pose.rotation[1] * pose.rotation[1] +
                                      pose.rotation[2] * pose.rotation[2] + pose.rotation[3] * pose.rotation[3]);
        // Written as a negated comparison so that a norm that is NaN fails too. Components rounded
        // to 0.7071068 twice pass (off by about 3e-8), to 0.7071 twice do not (about 1e-5).
        if (!(std::fabs(norm - 1) < 1e-6))
            return Fail(where + " pose: the rotation (w, x, y, z) is not a unit quaternion");
        // Removes the remaining rounding error, since the rotation matrix built from these values
        // assumes length 1.
        for (double& v : pose.rotation) v /= norm;
        return true;
    }

    // The value of the number element CHILD of NODE: its text, which a
    // ScaledInteger holds raw (value = raw x scale + offset).
    bool NumberChild(const pugi::xml_node& node, const char* child, const std::string& where, double& value) {
        const pugi::xml_node element = node.child(child);
        if (!FloatChild(node, child, where, 0.0, value)) return false;
        if (std::strcmp(element.attribute("type").value(), "ScaledInteger") != 0) return true;
        double scale = 1.0, offset = 0.0;
        if (!Real(element.attribute("scale").value(), where + " " + child + " scale", 1.0, scale) ||
            !Real(element.attribute("offset").value(), where + " " + child + " offset", 0.0, offset))
            return false;
        // Raw 200 with scale 0.5 and offset 10 gives 110.
        value = value * scale + offset;
        return true;
    }

    // LIMITS from the MINIMUM and MAXIMUM children of NODE (any of E57's number
    // types); absent unless both are there.
    bool ReadLimits(const pugi::xml_node& node, const char* minimum, const char* maximum, const std::string& where,
                    Limits& limits) {
        // Missing limits are no error: PRESENT stays false and the caller falls back on the
        // field's declared range.
        if (!node || !node.child(minimum) || !node.child(maximum)) return true;
        if (!NumberChild(node, minimum, where, limits.minimum) || !NumberChild(node, maximum, where, limits.maximum))
            return false;
        // Equal or reversed ends count as absent, which keeps the later division by maximum -
        // minimum away from zero.
        limits.present = limits.maximum > limits.minimum;
        return true;
    }

    // Fills SCAN step by step, so after a false return it may be half filled and must be dropped.
    // NUMBER serves the messages only.
    bool ReadScan(const pugi::xml_node& node, size_t number, ScanSpec& scan) {
        const std::string where = "scan " + std::to_string(number);
        scan.name = node.child("name").child_value();
        const pugi::xml_node points = node.child("points");
        if (!points || std::strcmp(points.attribute("type").value(), "CompressedVector") != 0)
            return Fail(where + " has no points (a CompressedVector named points)");
        // The fallback -1 marks a missing attribute, so the sign check below catches missing and
        // negative values alike, before the casts to unsigned.
        int64_t offset = 0, count = 0;
        if (!Integer(points.attribute("fileOffset").value(), where + " points fileOffset", -1, offset) ||
            !Integer(points.attribute("recordCount").value(), where + " points recordCount", -1, count))
            return false;
        if (offset < 0 || count < 0) return Fail(where + " points need a fileOffset and a recordCount");
        scan.fileOffset = uint64_t(offset);
        scan.recordCount = uint64_t(count);
        const pugi::xml_node prototype = points.child("prototype");
        if (!prototype) return Fail(where + " points have no prototype");
        for (const pugi::xml_node& child : prototype.children()) {
            // Text between the elements is no field; counting it would shift the fields against
            // their bytestreams, which are matched by position.
            if (child.type() != pugi::node_element) continue;
            Field field;
            if (!ReadField(child, where, field)) return false;
            scan.fields.push_back(field);
        }
        // The cap bounds what a file can demand, as each field gets a stream and a column of its
        // own when points are decoded.
        if (scan.fields.empty() || scan.fields.size() > 1000) return Fail(where + " points have no fields or too many");
        const pugi::xml_node pose = node.child("pose");
        if (pose && !ReadPose(pose, where, scan.pose)) return false;
        const pugi::xml_node colour = node.child("colorLimits");
        const char* ends[3][2] = {{"colorRedMinimum", "colorRedMaximum"},
                                  {"colorGreenMinimum", "colorGreenMaximum"},
                                  {"colorBlueMinimum", "colorBlueMaximum"}};
        // Each channel has its own limits, so one may be present while another is not. A missing
        // colorLimits gives a null node, which ReadLimits accepts.
        for (int k = 0; k < 3; ++k)
            if (!ReadLimits(colour, ends[k][0], ends[k][1], where + " colorLimits", scan.colour[k])) return false;
        return ReadLimits(node.child("intensityLimits"), "intensityMinimum", "intensityMaximum",
                          where + " intensityLimits", scan.intensity);
    }

    // Makes text from the file fit for a message: at most 40 bytes, with control characters such
    // as newlines shown as question marks. The unsigned cast keeps UTF-8 bytes from 0x80 up from
    // being taken for negative, and so for control characters.
    static std::string Cut(const char* text) {
        std::string s(text, strnlen(text, 40));
        for (char& c : s)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        return s;
    }

private:
    const std::string& m_name;
    std::string m_error;
};

}  // namespace

bool ReadXmlScans(std::string_view xml, const std::string& name, std::vector<ScanSpec>& scans, std::string& error) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!parsed) {
        error = name + ": XML section, character " + std::to_string(parsed.offset) + ": " + parsed.description();
        return false;
    }
    const pugi::xml_node root = document.child("e57Root");
    if (!root) {
        error = name + ": XML section: no e57Root element";
        return false;
    }
    XmlReader reader(name);
    std::vector<ScanSpec> read;
    size_t number = 0;
    // A missing data3D gives an empty range here, not a failure, and ends in the "holds no scan"
    // error below.
    for (const pugi::xml_node& child : root.child("data3D").children()) {
        if (child.type() != pugi::node_element) continue;
        ScanSpec scan;
        // Scans are numbered from 1, counting elements only, the same numbers ReadE57 uses in its
        // own messages.
        if (!reader.ReadScan(child, ++number, scan)) {
            error = reader.Error();
            return false;
        }
        read.push_back(std::move(scan));
    }
    if (read.empty()) {
        error = name + ": holds no scan (its data3D is empty)";
        return false;
    }
    scans = std::move(read);
    return true;
}

}  // namespace scanfiles::e57
