#pragma once
// Test helpers for record stores: a writer of ".dw" bytes that knows nothing of the store's own
// writer, file access by program path, and a fixture with a scripted responder that waits for
// background saves and shows their queued boxes before it checks for surprises.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "plat/files.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "plat/uithread.h"
#include "store/QuorvelDw.h"

namespace dwtest {

using namespace QuorvelUniDLL;

// Little-endian bytes of a ".dw" file, built field by field.
class DwBytes {
public:
    DwBytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    DwBytes& U32(uint32_t v) { return I32(static_cast<int32_t>(v)); }
    DwBytes& I16(int16_t v) {
        bytes_.push_back(static_cast<char>(static_cast<uint16_t>(v) & 0xFF));
        bytes_.push_back(static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xFF));
        return *this;
    }
    DwBytes& Byte(unsigned char v) {
        bytes_.push_back(static_cast<char>(v));
        return *this;
    }
    DwBytes& F32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return U32(u);
    }
    DwBytes& F64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        U32(static_cast<uint32_t>(u));
        return U32(static_cast<uint32_t>(u >> 32));
    }
    // A length-prefixed text (the length counts the bytes given).
    DwBytes& Text(const std::string& text) {
        I32(static_cast<int32_t>(text.size()));
        bytes_ += text;
        return *this;
    }
    // The head: counts, constant, the types packed four bits per column, the column names.
    DwBytes& Head(int32_t recordCount, int32_t lastIndex,
                  const std::vector<std::pair<std::string, int>>& columns, int32_t constant = 8930) {
        I32(recordCount).I32(lastIndex).I32(constant);
        uint32_t words[25] = {};
        for (size_t c = 0; c < columns.size(); ++c)
            words[c / 8] |= static_cast<uint32_t>(columns[c].second) << (4 * (c % 8));
        for (uint32_t w : words)
            U32(w);
        I32(static_cast<int32_t>(columns.size()));
        for (const auto& column : columns)
            Text(column.first);
        return *this;
    }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

inline void WriteFile(const char* programPath, const std::string& bytes) {
    std::ofstream out(plat::NativePath(programPath), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const char* programPath) {
    std::ifstream in(plat::NativePath(programPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const char* programPath) {
    std::ifstream in(plat::NativePath(programPath), std::ios::binary);
    return in.good();
}

// Waits until no background save runs (bounded), then runs the boxes they queued.
inline void FinishSaves() {
    for (int i = 0; i < 4000 && gDwSaveRunning; ++i)
        Sleep(5);
    plat::RunQueuedUiTasks();
}

// Runs the work in a child process (fork) that ends with exit code 0 after it, or earlier with
// its own _exit or a signal; returns the child's wait status.
inline int RunInChild(const std::function<void()>& work) {
    FinishSaves();
    pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = -1;
    if (child > 0)
        waitpid(child, &status, 0);
    return status;
}

// The write point at which KillAtWritePoint stops the process, as a crash would.
inline DwWritePoint& KillPoint() {
    static DwWritePoint point = DwWritePoint::appendRecordWritten;
    return point;
}
inline void KillAtWritePoint(DwWritePoint reached) {
    if (reached == KillPoint())
        raise(SIGKILL);
}
inline bool KilledBySigkill(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

#ifdef QV_TEST_DATA_DIR
// Compares a CP1250 text with the golden file (UTF-8) in the test's data folder, or writes the
// file when QV_WRITE_GOLDEN is set.
inline void ExpectGolden(const std::string& name, const CString& text) {
    const std::string path = std::string(QV_TEST_DATA_DIR) + "/" + name;
    if (getenv("QV_WRITE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << plat::Cp1250ToUtf8(text.str());
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(golden.str(), plat::Cp1250ToUtf8(text.str())) << name;
}
#endif

// Texts of a store's record at a view position, as plain strings for comparisons.
inline std::vector<std::string> Row(QuorvelDw& store, int position) {
    std::vector<std::string> out;
    for (const CString& t : store.GetRecordTexts(position))
        out.push_back(plat::Cp1250ToUtf8(t.str()));
    return out;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::RunQueuedUiTasks();
        plat::DeleteFolder("data"); // every test starts from an empty folder
        CreateDirectory("data");
    }
    void TearDown() override {
        FinishSaves();
        EXPECT_EQ(0, static_cast<int>(gDwSaveRunning));
        for (const auto& box : responder.Unexpected())
            ADD_FAILURE() << "unexpected box: " << box.textUtf8;
        EXPECT_TRUE(responder.PendingAnswers().empty());
    }
    // Texts of the boxes shown so far, UTF-8.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : responder.Boxes())
            texts.push_back(box.textUtf8);
        return texts;
    }

    plat::ScriptedResponder responder;
    plat::ScopedResponder useResponder{responder};
};

} // namespace dwtest
