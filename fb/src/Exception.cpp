// The exceptions of the client layer and the check of the engine's status vector.
#include <cstdio>

#include "FbInternal.h"
#include "plat/cstring.h"

namespace IBPP {

// Turns the client library's status vector into C++ exceptions. Check has ReadStatus copy the
// vector into an EngineStatus, with InterpretStatus building the message, and hands it to
// ThrowStatus when it holds an error. Errors told by successive calls can be joined with Append
// before throwing. The base exception puts context and message into one text, or the message alone
// when the context is empty.
Exception::Exception(std::string context, std::string message)
    : context_(std::move(context)), text_(context_.empty() ? message : context_ + ": " + message) {}

namespace {
std::string SqlText(int sqlCode, int engineCode, const std::string& engineMessage) {
    char codes[80];
    std::snprintf(codes, sizeof codes, "\nSQL code: %d, engine code: %d", sqlCode, engineCode);
    return engineMessage + codes;
}
} // namespace

// The base is built before the members, so SqlText still reads engineCodes and engineMessage
// before they are moved away; without codes the text shows engine code 0.
SQLException::SQLException(std::string context, int sqlCode, std::vector<int> engineCodes,
                           std::string engineMessage, int systemError)
    : Exception(std::move(context),
                SqlText(sqlCode, engineCodes.empty() ? 0 : engineCodes.front(), engineMessage)),
      sqlCode_(sqlCode), engineCodes_(std::move(engineCodes)), engineMessage_(std::move(engineMessage)),
      systemError_(systemError) {}

LocalFileError::LocalFileError(std::string context, std::string message, int systemError)
    : LogicException(std::move(context), std::move(message)), systemError_(systemError) {}

namespace detail {

namespace {
bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int follow = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A lead byte whose followers would run past the end fails: a lone C3 gives 0 + 1 >= 1.
        // For ASCII the added 1 keeps the test false.
        if (follow < 0 || i + follow >= text.size() + (follow ? 0 : 1))
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        i += follow + 1;
    }
    return true;
}
} // namespace

std::string InterpretStatus(const ISC_STATUS* status) {
    std::string text;
    const ISC_STATUS* vector = status;
    char line[1024];
    // fb_interpret moves vector on to the next message and returns 0 after the last; the caller's
    // own pointer stays put.
    while (fb_interpret(line, sizeof line, &vector) > 0) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    // The engine writes names (files, users) as UTF-8; the program shows code page 1250.
    return IsUtf8(text) ? plat::Utf8ToCp1250(text) : text;
}

EngineStatus ReadStatus(const ISC_STATUS* status) {
    EngineStatus read;
    if (status[0] != 1 || status[1] == 0)
        return read;
    // isc_sqlcode takes a non-const vector in older headers.
    read.sqlCode = static_cast<int>(isc_sqlcode(const_cast<ISC_STATUS*>(status)));
    // The vector holds clusters: isc_arg_gds code, then arguments (strings, numbers) of it.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds)
            read.codes.push_back(static_cast<int>(*p));
        // The first system error in the vector wins; later ones are skipped.
        if (kind == isc_arg_unix && read.systemError == 0)
            read.systemError = static_cast<int>(*p);
        // A counted string takes two slots, length and pointer, other arguments one. With {1,
        // code, 2, text, 0} p goes from 0 to 2 to 4 and stops at the end mark.
        p += kind == isc_arg_cstring ? 2 : 1;
    }
    read.message = InterpretStatus(status);
    return read;
}

void EngineStatus::Append(const EngineStatus& later) {
    if (!later.Failed())
        return;
    if (!Failed()) {
        *this = later;
        return;
    }
    // The earlier error stays in front and keeps its SQL code, so ThrowStatus reports its engine
    // code in the text.
    codes.insert(codes.end(), later.codes.begin(), later.codes.end());
    message += "\n" + later.message;
    if (systemError == 0)
        systemError = later.systemError;
}

void ThrowStatus(const EngineStatus& status, const char* context) {
    throw SQLException(context, status.sqlCode, status.codes, status.message, status.systemError);
}

void Check(const ISC_STATUS* status, const char* context) {
    const EngineStatus read = ReadStatus(status);
    if (read.Failed())
        ThrowStatus(read, context);
}

void ThrowLogic(const std::string& context, const std::string& message) {
    throw LogicException(context, message);
}

void ThrowWrongType(const std::string& context, const std::string& message) {
    throw WrongType(context, message);
}

} // namespace detail
} // namespace IBPP
