// libFuzzer target for the headless key script: the --keys text, the
// contents of a key file, and the translation of typed UTF-8 text into DOS
// keys. A script either parses into well-formed tokens or is refused with
// KeyScriptError; nothing else may come out of the parser.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Keyboard.h"
#include "platform/KeyScript.h"

namespace {

using namespace zentrack;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

bool hasBlank(const std::string& text) {
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return true;
    return false;
}

void checkScript(const KeyScript& script, std::size_t inputSize) {
    // Every token comes from at least one byte of the script.
    check(script.size() <= inputSize);
    for (const KeyToken& token : script) {
        switch (token.kind) {
        case KeyToken::Kind::Key:
            // One character, or an extended key: a zero and a scan code.
            check(token.key.size() == 1 || keys::isExtended(token.key));
            break;
        case KeyToken::Kind::Wait:
            check(std::isfinite(token.seconds) && token.seconds >= 0.0);
            break;
        case KeyToken::Kind::Shot:
        case KeyToken::Kind::Text:
            check(!token.path.empty() && !hasBlank(token.path));
            break;
        }
    }
}

template <typename Parse>
void parseOrRefuse(Parse parse, std::string_view text) {
    try {
        checkScript(parse(text), text.size());
    } catch (const KeyScriptError& error) {
        check(std::string_view(error.what()).substr(0, 12) == "key script: ");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    parseOrRefuse(parseKeyScript, text);
    parseOrRefuse(parseKeyScriptFile, text);

    const std::vector<std::string> typed = dosKeysFromUtf8(text);
    check(typed.size() <= size);
    for (const std::string& key : typed) {
        check(key.size() == 1);
        const auto byte = static_cast<unsigned char>(key[0]);
        check(byte >= 0x20 && byte != 0x7F);
    }
    return 0;
}
