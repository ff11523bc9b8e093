/*
 * Makes a new board in a folder and fills it as asked. The callback picks a plan, lets
 * create_board lay the board out, and then adds the sample, generated files or nothing. Creation
 * must come first, since both fill functions work on the board found at the same paths.
 */
#include "cli/commands.hpp"
#include "site/board_builder.hpp"
#include "site/generated_board.hpp"
#include "site/sample_board.hpp"

#include <iostream>

namespace board {

void add_create_command(CLI::App& app) {
    struct Options {
        std::string folder;
        bool sample = false;
        // 0 stands for --files not given; the option's range check starts at 1, so it cannot be
        // typed.
        int64_t files = 0;
        int64_t files_per_library = most_files_per_library;
        uint64_t seed = 1;
        BoardPlan plan;
    };
    auto options = std::make_shared<Options>();
    CLI::App* create = app.add_subcommand(
        "create", "Make a new board in a folder: the bundled sample board (--sample), a generated "
                  "board of any size (--files) or an empty one.");
    create->add_option("--board", options->folder, "Folder of the new board")->required();
    auto* sample = create->add_flag(
        "--sample", options->sample,
        "The sample board: six conferences (one closed by an access expression, one without "
        "libraries, one on CD-ROM drive D), a few hundred files on disk and five callers "
        "(alice, bob, carol, guest, sysop)");
    create
        ->add_option("--files", options->files,
                     "A generated board of this many files (tables only, for benchmarks)")
        ->check(CLI::Range(int64_t(1), int64_t(100000000)))
        ->excludes(sample);
    // The size of a library matters just for a generated board. The option it needs is looked up
    // by name, so --files has to be added before this one.
    create
        ->add_option("--files-per-library", options->files_per_library,
                     "Files in each library of a generated board")
        ->check(CLI::Range(int64_t(1), most_files_per_library))
        ->needs("--files");
    create->add_option("--seed", options->seed, "Seed of a generated board");
    create->add_option("--system-name", options->plan.system_name, "Name of the system");
    create->add_option("--dl-flag", options->plan.dl_flag, "The board's default download flag");
    create->add_option("--cd-drives", options->plan.cd_drives,
                       "Drive letters of the board's CD-ROM drives");
    create->callback([options]() {
        BoardPaths paths(options->folder);
        // The sample brings a plan of its own, so the system name, download flag and drives typed
        // beside --sample are not used.
        BoardPlan plan = options->sample ? sample_plan() : options->plan;
        create_board(paths, plan);
        if (options->sample) {
            fill_sample_board(paths);
        } else if (options->files > 0) {
            fill_generated_board(paths,
                                 {options->files, options->seed, options->files_per_library});
        }
        std::cout << "Board \"" << plan.system_name << "\" made in " << paths.root.string() << "\n";
    });
}

} // namespace board
