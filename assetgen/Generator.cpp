// Drawing jobs run on a few threads; each job draws one picture for one directory and
// writes it, so the output does not depend on the order the threads finish in.
#include "assetgen/Generator.h"

#include "assetgen/AppIcon.h"
#include "assetgen/ImageSets.h"
#include "assetgen/PngWriter.h"
#include "assetgen/Sound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// The name every label of the app loads its font by.
constexpr const char* labelFontName = "fonts/Chocolate Covered Raindrops.ttf";
constexpr const char* labelFontLicenceName = "fonts/Chocolate Covered Raindrops.LICENSE.txt";
// Marks a tree this program wrote, the only kind it will replace.
constexpr const char* markerName = ".assetgen";

// Points into the catalogue, which must outlive the jobs and must not be changed while they run.
struct Job {
    const Picture* picture;
    double scale;
    fs::path path;
};

// Collects failures from all the worker threads. The lock keeps reports from overlapping, and the
// flag is never cleared, so one failure anywhere makes the whole run return false.
class Failures {
public:
    void add(const std::string& what) {
        std::lock_guard lock(mutex_);
        std::fprintf(stderr, "assetgen: %s\n", what.c_str());
        failed_ = true;
    }
    bool any() const { return failed_; }

private:
    std::mutex mutex_;
    std::atomic<bool> failed_ = false;
};

// A per-set picture gives one job for each image set, a common one a single job at its own scale.
// With two sets, three per-set pictures and one common picture would make seven jobs.
std::vector<Job> plan(const Catalogue& catalogue, const fs::path& root) {
    std::vector<Job> jobs;
    for (const ImageSet& set : imageSets) {
        for (const Picture& p : catalogue) {
            if (p.placement == Placement::PerSet) {
                jobs.push_back({&p, set.scale, root / set.directory / p.name});
            }
        }
    }
    for (const Picture& p : catalogue) {
        if (p.placement == Placement::Common) {
            jobs.push_back({&p, p.commonScale, root / commonDirectory / p.name});
        }
    }
    // Large pictures first keeps every thread busy until the end.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.scale > b.scale; });
    return jobs;
}

void runJobs(const std::vector<Job>& jobs, unsigned threads, Failures& failures) {
    std::atomic<size_t> next = 0;
    auto worker = [&] {
        // The atomic increment hands each index to exactly one worker, so no job is drawn twice or
        // skipped, and quick workers simply take more of them.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            const Job& job = jobs[i];
            try {
                Canvas canvas = job.picture->render(job.scale);
                if (!writePng(canvas, job.path.string())) {
                    failures.add("could not write " + job.path.string());
                }
            } catch (const std::exception& e) {
                failures.add("drawing " + job.picture->name + " failed: " + e.what());
            }
        }
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too: four threads means three started
    // here.
    for (unsigned t = 1; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (auto& t : pool) {
        // The workers use this function's locals by reference, so all must have finished before it
        // returns.
        t.join();
    }
}

bool copyInto(const fs::path& from, const fs::path& to, Failures& failures) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    // The copy sets `ec` anew, so the test below sees only its outcome; a directory that couldn't
    // be made shows up as a failed copy.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        failures.add("cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
        return false;
    }
    return true;
}

void installInputs(const GeneratorOptions& o, Failures& failures) {
    for (const char* table : {"fr.json", "en.json"}) {
        copyInto(o.languagesDir / table, o.outputDir / "languages" / table, failures);
    }
    copyInto(o.fonts.label, o.outputDir / labelFontName, failures);
    copyInto(o.labelFontLicence, o.outputDir / labelFontLicenceName, failures);
}

} // namespace

bool generate(const GeneratorOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    Failures failures;
    // Fonts and catalogue come before anything on disk is touched, so a failure in either leaves
    // the previous tree as it was.
    const LoadedFonts faces(options.fonts);
    if (!faces.isLoaded()) {
        return false;
    }
    const std::optional<Catalogue> found = faces.catalogue();
    if (!found) {
        return false;
    }
    const Catalogue& catalogue = *found;

    std::set<std::string> names;
    for (const Picture& p : catalogue) {
        // Two pictures with one name and placement would share output paths. The clash is recorded
        // and the run continues, but it ends in false.
        if (!names.insert(p.name).second) {
            failures.add("the picture " + p.name + " is drawn twice");
        }
    }

    std::error_code ec;
    // Only a path that doesn't exist, a tree with the marker or an empty directory may be
    // replaced. If the emptiness check itself fails it yields false, which means refusal.
    const bool replaceable = !fs::exists(options.outputDir) ||
                             fs::exists(options.outputDir / markerName) ||
                             fs::is_empty(options.outputDir, ec);
    if (!replaceable) {
        failures.add("refusing to replace " + options.outputDir.string() +
                     ": it holds files assetgen did not write");
        return false;
    }
    fs::remove_all(options.outputDir, ec);
    fs::create_directories(options.outputDir, ec);
    // The marker is written before any picture, so a run that stops halfway still leaves a tree
    // that the next run will accept.
    std::ofstream(options.outputDir / markerName) << "written by assetgen; replaced on each run\n";
    const std::vector<Job> jobs = plan(catalogue, options.outputDir);
    // Directories are made here, before the threads start, so the workers only have to write
    // files. Many jobs share a directory, and finding it already there is no error.
    for (const Job& job : jobs) {
        fs::create_directories(job.path.parent_path(), ec);
        if (ec) {
            failures.add("cannot create " + job.path.parent_path().string());
            return false;
        }
    }
    // Zero asks for one thread per hardware thread. The library may answer 0 when it can't tell,
    // hence the minimum of one.
    const unsigned threads =
        options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    runJobs(jobs, threads, failures);

    // From here on a failure is recorded without stopping, so a single run reports everything that
    // went wrong.
    installInputs(options, failures);
    if (!writeAppIcons(options.outputDir)) {
        failures.add("could not write the program's icons");
    }
    fs::create_directories(options.outputDir / "sounds", ec);
    if (!writeBinSound(options.outputDir / "sounds" / "bin.wav")) {
        failures.add("could not write sounds/bin.wav");
    }
    if (!writeStarSound(options.outputDir / "sounds" / "stars.wav")) {
        failures.add("could not write sounds/stars.wav");
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %zu pictures, %zu image files in %s (%.1f s, %u threads)\n",
                catalogue.size(), jobs.size(), options.outputDir.string().c_str(), seconds,
                threads);
    return !failures.any();
}

} // namespace assetgen
