// Parameter buffers and XSQLDA buffers shared by the client layer's classes.
#include "FbInternal.h"

namespace IBPP {
namespace detail {

// Builds the parameter bytes and the XSQLDA memory handed to the client library. A Sqlda is sized
// by Resize, described by the engine, then given its buffers by AllocateDescribed; only after that
// may Buffer enlarge a single one.
const char* const EMBEDDED_CONFIG = "Providers=Engine12";
const char* const EMBEDDED_USER = "SYSDBA";

void ParamBuffer::String8(unsigned char tag, const std::string& text, const char* context) {
    // Checked before the first byte is added, so a throw leaves the buffer unchanged.
    if (text.size() > 255)
        ThrowLogic(context, "parameter text longer than 255 bytes");
    Byte(tag);
    Byte(static_cast<unsigned char>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ParamBuffer::String16(unsigned char tag, const std::string& text, const char* context) {
    if (text.size() > 65535)
        ThrowLogic(context, "parameter text longer than 65535 bytes");
    Byte(tag);
    // Low byte first: a length of 300 goes as 2C 01.
    Byte(static_cast<unsigned char>(text.size() & 0xff));
    Byte(static_cast<unsigned char>(text.size() >> 8));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void ParamBuffer::Int32(unsigned char tag, uint32_t value) {
    Byte(tag);
    for (int i = 0; i < 4; ++i)
        Byte(static_cast<unsigned char>((value >> (8 * i)) & 0xff));
}

void Sqlda::Resize(int count) {
    if (count < 1)
        count = 1;
    size_t bytes = XSQLDA_LENGTH(count);
    // Rounded up to whole max_align_t units, which keeps the XSQLDA aligned.
    raw_.assign((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), std::max_align_t{});
    XSQLDA* da = Get();
    da->version = SQLDA_VERSION1;
    da->sqln = static_cast<ISC_SHORT>(count);
    da->sqld = 0;
    data_.clear();
    indicators_.clear();
}

char* Sqlda::Buffer(int i, size_t size) {
    auto& buffer = data_[i];
    size_t words = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    if (words == 0)
        words = 1;
    if (buffer.size() < words)
        buffer.resize(words);
    // Growing may have moved the data, so sqldata is set anew on each call.
    XSQLVAR& var = Var(i);
    var.sqldata = reinterpret_cast<ISC_SCHAR*>(buffer.data());
    var.sqlind = &indicators_[i];
    return var.sqldata;
}

void Sqlda::AllocateDescribed() {
    data_.assign(Count(), {});
    // Sized before the loop, because Buffer stores addresses of its elements.
    indicators_.assign(Count(), 0);
    for (int i = 0; i < Count(); ++i) {
        XSQLVAR& var = Var(i);
        size_t size = var.sqllen;
        // A VARCHAR has a two-byte length before its text: sqllen 10 needs 12 bytes. The low bit
        // of sqltype only marks a nullable column.
        if ((var.sqltype & ~1) == SQL_VARYING)
            size += 2;
        Buffer(i, size);
    }
}

} // namespace detail
} // namespace IBPP
