// The real program killed with SIGKILL again and again while a child draws: after each
// restart the board shows every stroke whose saved state was reported complete before
// the kill, and the saved state always reads back. Kill points are drawn from a seeded
// generator and counted in the program's own log lines, never in time.
#include "engine/render/Image.h"
#include "support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int KILLS = 50;
constexpr int STROKES_PER_RUN = 5;
// Strokes sit in a grid of cells clear of the tools and the module picker.
constexpr int COLUMNS = 21, ROWS = 13;
constexpr float LEFT = 80, BOTTOM = 170, CELL = 40;
// A hung program fails the test instead of hanging it.
constexpr int READ_TIMEOUT_MS = 60000;

struct Cell {
    float x, y;
};

Cell cellAt(int index) {
    return {LEFT + CELL * static_cast<float>(index % COLUMNS),
            BOTTOM + CELL * static_cast<float>((index / COLUMNS) % ROWS)};
}

std::string touch(const char* kind, float x, float y) {
    return std::string("{\"do\":\"") + kind + "\",\"id\":0,\"x\":" + std::to_string(x) +
           ",\"y\":" + std::to_string(y) + "}";
}

// A screenshot of the board as it starts, then one short horizontal stroke through the
// centre of each cell, then a long wait so that the program is still there to be killed.
std::string script(const std::string& shot, int firstCell) {
    std::string steps = "{\"do\":\"screenshot\",\"path\":\"" + shot + "\"}";
    for (int i = 0; i < STROKES_PER_RUN; ++i) {
        Cell c = cellAt(firstCell + i);
        steps += "," + touch("down", c.x - 12, c.y);
        // Slowly, so that the chalk keeps its full width.
        for (float dx = -10; dx <= 12; dx += 2) {
            steps += "," + touch("move", c.x + dx, c.y);
        }
        steps += "," + touch("up", c.x + 12, c.y);
    }
    return "{\"steps\":[" + steps + ",{\"do\":\"wait\",\"seconds\":60}]}";
}

// The program's standard error, line by line, as it runs.
class Program {
public:
    Program(const std::string& dataDir, const std::string& scriptPath) {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDERR_FILENO);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::close(fds[0]);
            ::execl(TABRIO_PROGRAM, TABRIO_PROGRAM, "--headless", "--size", "1024x768",
                    "--data-dir", dataDir.c_str(), "--script", scriptPath.c_str(), nullptr);
            std::_Exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Program() {
        kill();
        if (out_ >= 0) {
            ::close(out_);
        }
    }
    bool started() const { return pid_ > 0 && out_ >= 0; }

    // The next line; false at the end of the output or when none comes for a minute.
    bool line(std::string& text) {
        text.clear();
        for (;;) {
            size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                text = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, READ_TIMEOUT_MS) <= 0) {
                return false;
            }
            char chunk[4096];
            ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) {
                return false;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

// The drawing change a "saved" line reports, or -1 for any other line.
int savedChange(const std::string& line) {
    const std::string prefix = "Board state saved (drawing change ";
    size_t at = line.find(prefix);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + prefix.size());
}

// The brightest pixel near the centre of a cell: a thin line need not cross it exactly.
int brightness(const engine::Image& shot, Cell c) {
    int most = 0;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const uint8_t* p =
                shot.row(768 - static_cast<int>(c.y) + dy) + (static_cast<int>(c.x) + dx) * 4;
            most = std::max(most, p[0] + p[1] + p[2]);
        }
    }
    return most;
}

} // namespace

TEST(BoardKill, EveryStrokeReportedSavedSurvivesAKill) {
    test::TempDir dir;
    std::string data = dir.path() + "data";
    std::mt19937 random(20261224);
    std::vector<int> guaranteed; // cells whose strokes must be on the board
    int firstCell = 0;
    bool everSaved = false;
    for (int run = 0; run <= KILLS; ++run) {
        std::string shot = dir.path() + "shot" + std::to_string(run) + ".png";
        std::string scriptPath =
            dir.write("run" + std::to_string(run) + ".json", script(shot, firstCell));
        // 0: killed while starting; n: killed right after the n-th reported save. The
        // last run is not killed before its first save, so its picture is always checked.
        int killAfter = run == KILLS
                            ? STROKES_PER_RUN
                            : std::uniform_int_distribution<int>(0, STROKES_PER_RUN)(random);
        Program program(data, scriptPath);
        ASSERT_TRUE(program.started());
        std::vector<std::string> lines;
        std::string text;
        int saves = 0;
        bool killed = false;
        while (program.line(text)) {
            lines.push_back(text);
            saves += savedChange(text) >= 0 ? 1 : 0;
            if (!killed && (killAfter == 0 ? lines.size() == 1 : saves == killAfter)) {
                program.kill();
                killed = true; // what it wrote before dying is still read
            }
        }
        ASSERT_TRUE(killed) << "run " << run << " ended before its kill point";

        int reached = 0;
        bool restored = false;
        for (const std::string& l : lines) {
            reached = std::max(reached, savedChange(l));
            restored = restored || l.find("Board state restored") != std::string::npos;
            EXPECT_EQ(l.find("not restored"), std::string::npos) << "run " << run << ": " << l;
        }
        if (everSaved && (killAfter > 0 || restored)) {
            EXPECT_TRUE(restored) << "run " << run << " did not read the saved state back";
        }
        if (auto picture = engine::Image::createFromFile(shot)) {
            int blank = brightness(*picture, cellAt(COLUMNS * ROWS - 1)); // never drawn
            for (int cell : guaranteed) {
                EXPECT_GT(brightness(*picture, cellAt(cell)), blank + 60)
                    << "run " << run << ": the stroke in cell " << cell << " was lost";
            }
        }
        for (int i = 0; i < reached; ++i) {
            guaranteed.push_back(firstCell + i);
        }
        everSaved = everSaved || reached > 0;
        firstCell += STROKES_PER_RUN;
        if (::testing::Test::HasFailure()) {
            for (const std::string& l : lines) {
                std::fprintf(stderr, "run %d (killed after %d): %s\n", run, killAfter, l.c_str());
            }
            return;
        }
    }
    EXPECT_GT(guaranteed.size(), size_t(KILLS)) << "too few saves to say anything";
}
