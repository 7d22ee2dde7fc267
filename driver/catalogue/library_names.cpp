#include "catalogue/library_names.h"

#include "catalogue/board_description.h"

namespace brelix {

namespace {
constexpr const char* kLibraryFileNames[kBoardLibraryCount + 1] = {
    "",
    "Gosta_D.DLL",  "Lumet_D.DLL",  "Morsk_D.DLL",   "Kodra_D.DLL",  "Halvo_D.DLL",
    "Vostra_D.DLL", "Feldar_D.DLL", "Ruxen_D.DLL",   "Trivel_D.DLL", "Solvek_D.DLL",
    "Brannik_D.DLL", "Cestro_D.DLL", "Vemlo_D.DLL",  "Yarrel_D.DLL", "Wimbel_D.DLL",
    "Orlek_D.DLL",  "Tubrin_D.DLL", "Selko_D.DLL",   "Hamrik_D.DLL", "Bendo_D.DLL",
    "Fasker_D.DLL", "Jovent_D.DLL", "Pexto_D.DLL",
};
}  // namespace

const char* BoardLibraryFileName(uint32_t index) {
  return index <= kBoardLibraryCount ? kLibraryFileNames[index] : "";
}

}  // namespace brelix
