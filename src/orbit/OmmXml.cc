// The XML form of the orbit mean-elements message, read with the expat
// stream parser: every <segment> is one object, and every element inside
// it that holds text and no elements of its own (EPOCH, MEAN_MOTION, ...)
// is one of its fields. Namespace prefixes are ignored. expat loads no
// external entities and limits entity expansion, so a hostile file can
// neither reach outside nor blow up memory.
#include <expat.h>

#include <algorithm>
#include <vector>

#include "orbit/OmmReader.h"

namespace zentrack {

namespace {

struct XmlState {
    explicit XmlState(const OmmReadLimits& limits) : count(limits) {}
    XML_Parser parser = nullptr;
    OmmObjectCount count;
    std::vector<OmmFields> objects;
    OmmFields current;
    bool inSegment = false;
    int depth = 0, segmentDepth = 0;
    std::string text;        // text of the innermost open element
    bool hasChildren = false;
    std::string error;
};

std::string localName(const XML_Char* name) {
    std::string n(name);
    const auto colon = n.rfind(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char**) {
    auto& s = *static_cast<XmlState*>(data);
    if (!s.count.step(s.error)) XML_StopParser(s.parser, XML_FALSE);
    ++s.depth;
    s.text.clear();
    s.hasChildren = false;
    if (!s.inSegment && localName(name) == "segment") {
        s.inSegment = true;
        s.segmentDepth = s.depth;
        s.current.clear();
    }
}

void XMLCALL endElement(void* data, const XML_Char* name) {
    auto& s = *static_cast<XmlState*>(data);
    if (s.inSegment && s.depth == s.segmentDepth) {
        s.objects.push_back(std::move(s.current));
        s.current.clear();
        s.inSegment = false;
        if (!s.count.add(s.error)) XML_StopParser(s.parser, XML_FALSE);
    } else if (s.inSegment && !s.hasChildren) {
        s.current[localName(name)] = s.text;
    }
    s.text.clear();
    // The element that encloses this one has children.
    s.hasChildren = true;
    --s.depth;
}

void XMLCALL characters(void* data, const XML_Char* chars, int length) {
    auto& s = *static_cast<XmlState*>(data);
    if (s.text.size() < 4096) s.text.append(chars, static_cast<std::size_t>(length));
}

}  // namespace

OmmFieldSets readOmmXml(const std::string& text, const OmmReadLimits& limits) {
    OmmFieldSets result;
    XmlState state(limits);
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser) {
        result.error = "out of memory for the XML parser";
        return result;
    }
    state.parser = parser;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, startElement, endElement);
    XML_SetCharacterDataHandler(parser, characters);
    // In pieces, as expat counts lengths in int.
    constexpr std::size_t Piece = 1 << 24;
    bool ok = true;
    for (std::size_t at = 0; ok;) {
        const std::size_t n = std::min(Piece, text.size() - at);
        const bool last = at + n == text.size();
        ok = XML_Parse(parser, text.data() + at, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) != XML_STATUS_ERROR;
        at += n;
        if (last) break;
    }
    if (!state.error.empty()) {
        result.error = state.error;
    } else if (!ok) {
        result.error = std::string("XML error at line ") + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                       XML_ErrorString(XML_GetErrorCode(parser));
    } else {
        result.objects = std::move(state.objects);
    }
    XML_ParserFree(parser);
    return result;
}

}  // namespace zentrack
