// The import bodies of the tool, whole, each beside the CSV import of the
// same records in the same run: a file read, its records made into a
// palette, that palette saved, read back and written over OUT, as
// `tintpal import` does. 1,000,000 colours from GPL and ASE beside CSV;
// 200,000 appended with --replace-type2 to a palette of 200,000 beside the
// plain import of the same file. Each should take less than twice its
// reference: time in proportion to the records, not to their square.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ase_format.h"
#include "export_import.h"
#include "gpl_format.h"
#include "output_file.h"
#include "scratch_folder.h"
#include "tintpal.h"

namespace tool {
namespace {

const int kManyRecords = 1000000;
const int kAppendedRecords = 200000;

// The records imported: one settings combination (GPL and ASE carry none,
// so the options give them), types 1 and 2 in turn, varied colours and
// names.
PR_PALETTE_RECORD_V3 Record(int i) {
    PR_PALETTE_RECORD_V3 record{};
    record.printer = 125, record.substrate = 1, record.resolution = 2, record.inkType = 1, record.mode = 1;
    record.type = static_cast<BYTE>(1 + i % 2);
    record.sequence = static_cast<DWORD>(i + 1);
    record.red = static_cast<BYTE>(i), record.green = static_cast<BYTE>(i >> 8);
    record.blue = static_cast<BYTE>(i * 7), record.colorModel = 4;
    SetRecordName(record, "Spot colour number " + std::to_string(i));
    return record;
}

ExportSelection Selection(int count) {
    ExportSelection selection{"bench.pal", {}};
    for (int i = 0; i < count; ++i) selection.records.push_back(Record(i));
    return selection;
}

// The records as the library's current CSV layout has them.
std::string Csv(const ExportSelection& selection) {
    std::string csv =
        "PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,SEQUENCE,"
        "RED,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,Output8\n";
    char line[256];
    for (const PR_PALETTE_RECORD_V3& r : selection.records) {
        std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,%d,0,0,0,%s,%lu,%d,%d,%d,%d,0,0,0,0,0,0,0,0\n",
                      r.printer, r.substrate, r.resolution, r.inkType, r.paperType, r.mode, r.type, r.name,
                      static_cast<unsigned long>(r.sequence), r.red, r.green, r.blue, r.colorModel);
        csv += line;
    }
    return csv;
}

void Write(const std::string& path, const std::string& bytes) {
    OutputFile file(path);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

// The files, made once for the program in a scratch folder of their own.
struct Files {
    ScratchFolder folder;
    std::string csv, gpl, ase, appendedCsv, appendedGpl, palette, out;

    Files()
        : csv(folder.File("many.csv")),
          gpl(folder.File("many.gpl")),
          ase(folder.File("many.ase")),
          appendedCsv(folder.File("appended.csv")),
          appendedGpl(folder.File("appended.gpl")),
          palette(folder.File("palette.pal")),
          out(folder.File("out.pal")) {
        const ExportSelection many = Selection(kManyRecords);
        Write(csv, Csv(many));
        Write(gpl, WriteGpl(many));
        Write(ase, WriteAse(many));
        const ExportSelection appended = Selection(kAppendedRecords);
        Write(appendedCsv, Csv(appended));
        Write(appendedGpl, WriteGpl(appended));
        // The palette appended to: as many records, half of them of type 2.
        CTintmatchPalette target;
        target.SetSize(kAppendedRecords, -1);
        for (int i = 0; i < kAppendedRecords; ++i) target.GetData()[i] = appended.records[i];
        std::string name = folder.LibraryFile("palette.pal");
        if (!target.Save(&name[0])) std::abort();
    }
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

ImportOptions Options(const std::string& input, const char* format) {
    ImportOptions options;
    options.input = input;
    options.output = TheFiles().out;
    options.format = format;
    options.settings.printer = 125, options.settings.substrate = 1, options.settings.mode = 1;
    options.settings.resolution = 2, options.settings.ink = 1, options.settings.paper = 0;
    return options;
}

ImportOptions ReplacingType2(ImportOptions options) {
    options.appendTo = TheFiles().palette;
    options.replaceType2 = true;
    options.settings = SettingsFilter();  // CSV carries its settings; GPL's are given below
    return options;
}

void Import(benchmark::State& state, const ImportOptions& options, int records) {
    const bool csv = options.format == "csv";
    for (auto _ : state) {
        if (csv) {
            ImportCsv(options);
        } else {
            ImportInterchange(options);
        }
    }
    state.SetItemsProcessed(state.iterations() * records);
}

void CsvMany(benchmark::State& state) { Import(state, Options(TheFiles().csv, "csv"), kManyRecords); }
void GplMany(benchmark::State& state) { Import(state, Options(TheFiles().gpl, "gpl"), kManyRecords); }
void AseMany(benchmark::State& state) { Import(state, Options(TheFiles().ase, "ase"), kManyRecords); }

void CsvAppended(benchmark::State& state) {
    Import(state, Options(TheFiles().appendedCsv, "csv"), kAppendedRecords);
}
void CsvReplaceType2(benchmark::State& state) {
    Import(state, ReplacingType2(Options(TheFiles().appendedCsv, "csv")), kAppendedRecords);
}
void GplAppended(benchmark::State& state) {
    Import(state, Options(TheFiles().appendedGpl, "gpl"), kAppendedRecords);
}
void GplReplaceType2(benchmark::State& state) {
    ImportOptions options = ReplacingType2(Options(TheFiles().appendedGpl, "gpl"));
    options.settings = Options("", "gpl").settings;
    Import(state, options, kAppendedRecords);
}

// The references first, each followed by what is measured against it.
BENCHMARK(CsvMany)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GplMany)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AseMany)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CsvAppended)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CsvReplaceType2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GplAppended)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GplReplaceType2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tool
