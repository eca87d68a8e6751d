// psd-load-bench: builds a 1920x1080 template with 40 layers (PackBits and
// ZIP channels, animation frames, type layers), then times our full load
// (every channel decoded) against ImageMagick reading all images of the
// same file. Our load decodes channels on the machine's cores (KX_THREADS
// sets how many); ImageMagick uses as many threads as it chooses. Each round
// times ImageMagick's read once and ours as the median of five loads (ours
// takes a twentieth of the time); the last line is "ratio: X" (ImageMagick's
// time / ours: the median of the rounds' ratios, with their lowest and
// highest) and the cores each used, after the processor time each used
// (which tells on a busy machine whether the cores or the work changed).
// KX_BENCH_ROUNDS sets the number of rounds (default 5).

#include <Magick++.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_cpu.h"
#include "bench/bench_machine.h"
#include "bench/bench_rounds.h"
#include "bench/bench_template.h"
#include "pictor/psd/document.h"
#include "platform/work_pool.h"
#include "tools/psdwriter/psd_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

template <typename F>
double median_of(int runs, F f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    f();
    times.push_back(milliseconds_since(start));
  }
  return bench::median(times);
}

// Runs this program again in a mode that prints its peak memory.
long child_peak_kib(const std::string& self, const std::string& args) {
  std::FILE* p = popen(("'" + self + "' " + args).c_str(), "r");
  if (!p) return -1;
  long kib = -1;
  if (std::fscanf(p, "%ld", &kib) != 1) kib = -1;
  pclose(p);
  return kib;
}

}  // namespace

int main(int argc, char** argv) {
  // Child modes: the peak memory of a process that loads the file, and of
  // one that only starts.
  if (argc == 3 && std::string(argv[1]) == "--peak-load") {
    Psd::Document doc;
    const int rc = doc.load(argv[2]);
    std::printf("%ld\n", rc == 0 ? peak_rss_kib() : -1L);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--peak-idle") {
    std::printf("%ld\n", peak_rss_kib());
    return 0;
  }
  Magick::InitializeMagick(argv[0]);
  const std::string path = argc > 1 ? argv[1] : "/tmp/psd-load-bench.psd";
  const psdwriter::Bytes bytes = psdwriter::write_psd(bench::large_template());
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      std::cerr << "cannot write " << path << '\n';
      return 1;
    }
    std::fclose(f);
  }

  bench::print_machine();
  long long decoded = 0;
  int rc = 0;
  const auto ourLoad = [&] {
    Psd::Document doc;
    rc = doc.load(path);
    decoded = 0;
    for (const auto& layer : doc.layers) {
      for (const auto& ch : layer->channels) decoded += ch.size;
    }
  };
  ourLoad();
  const long rssGrowth = child_peak_kib(argv[0], "--peak-load '" + path + "'") - child_peak_kib(argv[0], "--peak-idle");
  if (rc != 0) {
    std::cerr << "load failed: " << rc << '\n';
    return 1;
  }

  std::size_t images = 0;
  const auto magickRead = [&] {
    std::vector<Magick::Image> all;
    Magick::readImages(&all, path);
    images = all.size();
  };
  std::vector<double> oursTimes;
  std::vector<double> magickTimes;
  std::vector<double> oursCpus;
  std::vector<double> magickCpus;
  bench::Ratios ratios;
  const int rounds = bench::rounds(5);
  for (int round = 0; round < rounds; ++round) {
    double cpu = bench::cpu_seconds(RUSAGE_SELF);
    const double ours = median_of(5, ourLoad);
    oursCpus.push_back(1000.0 * (bench::cpu_seconds(RUSAGE_SELF) - cpu) / 5);
    cpu = bench::cpu_seconds(RUSAGE_SELF);
    const double magick = median_of(1, magickRead);
    magickCpus.push_back(1000.0 * (bench::cpu_seconds(RUSAGE_SELF) - cpu));
    std::printf("round %d: ours %.1f ms, imagemagick %.1f ms, ratio %.2f\n", round + 1, ours, magick, magick / ours);
    oursTimes.push_back(ours);
    magickTimes.push_back(magick);
    ratios.add(magick / ours);
  }
  const double ours = bench::median(oursTimes);
  const double magick = bench::median(magickTimes);

  std::printf("file: %.1f MiB, decoded channels: %.1f MiB, together %.1f MiB\n", bytes.size() / 1048576.0,
              decoded / 1048576.0, (bytes.size() + decoded) / 1048576.0);
  std::printf("peak memory of our load: %.1f MiB\n", rssGrowth / 1024.0);
  std::printf("ours: median %.1f ms (every channel decoded)\n", ours);
  std::printf("imagemagick: median %.1f ms (%zu images)\n", magick, images);
  std::printf("processor time: ours %.1f ms per load, imagemagick %.1f ms per read (medians)\n",
              bench::median(oursCpus), bench::median(magickCpus));
  std::printf("ratio: %s; ours on %d cores, ImageMagick on up to %llu)\n", ratios.text(2).c_str(),
              platform::machine_threads(), static_cast<unsigned long long>(Magick::ResourceLimits::thread()));
  return 0;
}
