// The division of the command opcodes among the subsystems, as data, and the coverage report
// built from it and the command table.
#include "vm/opcodes.h"

#include <algorithm>
#include <cstdio>

namespace ZYR {

namespace {

// Opcodes that belong to no subsystem; none of these values lies inside any division's ranges
// below. For example, 258 falls between kDisplay's {255, 257} and {260, 263}.
constexpr int kUnassigned[] = {23,  91,  137, 150, 163, 176, 189, 202, 216, 258, 265, 279, 282, 304,
                               346, 430, 571, 575, 581, 600, 614, 630, 648, 654, 675, 690, 693, 892,
                               896, 899, 905, 1028, 1094, 1097};

// Each range is an inclusive {first, last} pair, as SubsystemOf and CommandCoverage read it, so
// {838, 838} is the single opcode 838 and {712, 715} covers four opcodes.
constexpr OpcodeRange kDebugger[] = {{838, 838}};
constexpr OpcodeRange kReporting[] = {{712, 715}};
// A division's ranges run in ascending order and leave gaps for opcodes that belong elsewhere. For
// example, 254 is in kPhysics and 258 is unassigned.
constexpr OpcodeRange kDisplay[] = {{228, 244}, {247, 253}, {255, 257}, {260, 263}, {275, 278},
                                    {807, 807}, {834, 835}, {839, 843}, {986, 994}, {1085, 1085},
                                    {1215, 1215}};
constexpr OpcodeRange kRenderer[] = {{1067, 1067}, {1169, 1171}};
constexpr OpcodeRange kImages[] = {{245, 246}, {259, 259}, {280, 281}, {283, 294}, {836, 837},
                                   {1000, 1000}, {1002, 1002}, {1023, 1024}};
constexpr OpcodeRange kImageOps[] = {{845, 860}, {978, 978}, {1001, 1001}};
constexpr OpcodeRange kSprites[] = {{295, 303}, {305, 324}, {329, 333}, {335, 341},
                                    {356, 368}, {844, 844}, {861, 868}, {1003, 1007}};
constexpr OpcodeRange kSpriteManager[] = {{271, 273}};
constexpr OpcodeRange kSpriteAnimation[] = {{325, 328}, {334, 334}, {342, 345}, {347, 355}, {456, 463}};
constexpr OpcodeRange kPhysics[] = {{254, 254}, {369, 417}, {869, 869}, {1008, 1012}};
constexpr OpcodeRange kJoints[] = {{418, 429}, {431, 455}, {464, 479}, {870, 872}};
constexpr OpcodeRange kText[] = {{516, 570}, {572, 574}, {576, 580}, {582, 583}, {876, 882}, {1013, 1013}};
constexpr OpcodeRange kEditBoxes[] = {{914, 952}, {1019, 1021}};
constexpr OpcodeRange kPointer[] = {{584, 597}, {717, 724}, {768, 780}, {789, 794},
                                    {830, 832}, {910, 913}, {979, 979}};
constexpr OpcodeRange kJoysticks[] = {{716, 716}, {728, 767}, {781, 788}};
constexpr OpcodeRange kSensors[] = {{725, 727}, {829, 829}, {1239, 1244}, {1252, 1253}, {1258, 1269}};
constexpr OpcodeRange kSound[] = {{598, 599}, {601, 610}};
constexpr OpcodeRange kMusic[] = {{611, 613}, {615, 625}, {1218, 1229}};
constexpr OpcodeRange kFiles[] = {{626, 629}, {631, 647}, {666, 669}, {828, 828}, {883, 883},
                                  {887, 889}, {975, 977}, {1017, 1018}, {1230, 1230}};
constexpr OpcodeRange kMemblocks[] = {{1068, 1084}};
constexpr OpcodeRange kZip[] = {{968, 972}};
constexpr OpcodeRange kStrings[] = {
    {264, 264},   {266, 270},   {274, 274},   {649, 653},   {655, 665},   {795, 806},
    {808, 822},   {824, 827},   {833, 833},   {884, 886},   {953, 962},   {980, 983},
    {995, 999},   {1014, 1016}, {1029, 1038}, {1042, 1066}, {1210, 1214}, {1216, 1217},
    {1231, 1238}, {1245, 1251}, {1254, 1257}, {1270, 1278}};
constexpr OpcodeRange kBroadcasts[] = {{670, 672}};
constexpr OpcodeRange kMultiplayer[] = {{673, 674}, {676, 689}, {691, 692}, {694, 711}};
constexpr OpcodeRange kHttp[] = {{890, 891}, {893, 895}, {897, 898}, {900, 904}, {906, 909}};
constexpr OpcodeRange k3dObjects[] = {{973, 974}, {1086, 1093}, {1095, 1096}, {1098, 1144}, {1150, 1150}};
constexpr OpcodeRange kCameras[] = {{1145, 1149}, {1172, 1209}};
constexpr OpcodeRange kCollision3d[] = {{1151, 1168}};
constexpr OpcodeRange kParticles[] = {{480, 515}, {873, 875}};
constexpr OpcodeRange kAdvertising[] = {{963, 967}, {1022, 1022}, {1025, 1027}, {1039, 1041}};
// The machine may run some of these opcodes itself. CommandCoverage counts four named opcodes as
// implemented even when the command table does not bind them.
constexpr OpcodeRange kMachine[] = {{227, 227}, {823, 823}, {984, 985}};

// This order is the order of the report lines. It is also the search order of SubsystemOf, where
// the first division whose range holds an opcode wins.
const Division kDivision[] = {
    {"Debugger link", kDebugger},
    {"ID registries and reporting", kReporting},
    {"Display, virtual resolution and frame", kDisplay},
    {"Renderer", kRenderer},
    {"Image objects, loading and atlases", kImages},
    {"Image operations", kImageOps},
    {"Sprite object", kSprites},
    {"Sprite manager and drawing order", kSpriteManager},
    {"Sprite animation and collision", kSpriteAnimation},
    {"Sprite physics", kPhysics},
    {"Physics joints, ray casts and contacts", kJoints},
    {"Text objects, fonts and printing", kText},
    {"Edit boxes", kEditBoxes},
    {"Pointer, touch and keyboard", kPointer},
    {"Joysticks and virtual controls", kJoysticks},
    {"Sensors", kSensors},
    {"Sound effects", kSound},
    {"Music and video", kMusic},
    {"Files and path rules", kFiles},
    {"Memory blocks", kMemblocks},
    {"Zip archives", kZip},
    {"String, maths, time and device commands", kStrings},
    {"Broadcasts and listeners", kBroadcasts},
    {"Multiplayer network", kMultiplayer},
    {"HTTP connections", kHttp},
    {"3D objects and mesh files", k3dObjects},
    {"Cameras and lights", kCameras},
    {"3D object collision", kCollision3d},
    {"Particle emitters", kParticles},
    {"Advertising", kAdvertising},
    {"Virtual machine", kMachine},
};

}  // namespace

// Linear search over the 34 unassigned values; called rarely enough that no lookup table is kept.
bool IsUnassignedOpcode(int opcode) {
  return std::find(std::begin(kUnassigned), std::end(kUnassigned), opcode) != std::end(kUnassigned);
}

std::span<const Division> CommandDivision() { return kDivision; }

// Returns nullptr for an opcode outside every division, which covers each unassigned opcode such
// as 430 and any value outside the command range.
const char* SubsystemOf(int opcode) {
  for (const Division& d : kDivision)
    for (const OpcodeRange& r : d.ranges)
      if (opcode >= r.first && opcode <= r.last) return d.subsystem;
  return nullptr;
}

// Builds one line per division, in kDivision order, counting each opcode of its ranges once.
std::vector<CoverageLine> CommandCoverage(std::span<const CommandInfo> commands) {
  bool bound[kLastOpcode + 1] = {};
  // Entries with an opcode outside 0..kLastOpcode are skipped. Two entries for the same opcode set
  // the same flag, so duplicates count once.
  for (const CommandInfo& c : commands)
    if (c.opcode >= 0 && c.opcode <= kLastOpcode) bound[c.opcode] = true;
  std::vector<CoverageLine> lines;
  for (const Division& d : kDivision) {
    CoverageLine line;
    line.subsystem = d.subsystem;
    for (const OpcodeRange& r : d.ranges)
      for (int op = r.first; op <= r.last; ++op) {
        ++line.total;
        // These four count as implemented whether or not the table binds them.
        const bool machine = op == kOpSync || op == kOpSwap || op == kOpDeleteArray || op == kOpRoundCommand;
        if (machine || bound[op]) ++line.implemented;
        else line.missing.push_back(op);
      }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Each division line pads the name to 42 columns, then prints implemented and total right-aligned
// in 4 columns. For example, Zip archives with 3 of its 5 opcodes bound prints 3 / 5.
std::string CoverageReport(std::span<const CommandInfo> commands, bool listMissing) {
  std::string out;
  char buf[160];
  int total = 0, implemented = 0;
  for (const CoverageLine& line : CommandCoverage(commands)) {
    std::snprintf(buf, sizeof buf, "%-42s %4d / %4d\n", line.subsystem, line.implemented, line.total);
    out += buf;
    total += line.total;
    implemented += line.implemented;
    if (listMissing && !line.missing.empty()) {
      out += "    missing:";
      // Runs of consecutive opcodes print as ranges.
      for (size_t i = 0; i < line.missing.size();) {
        size_t j = i;
        while (j + 1 < line.missing.size() && line.missing[j + 1] == line.missing[j] + 1) ++j;
        if (j == i) std::snprintf(buf, sizeof buf, " %d", line.missing[i]);
        else std::snprintf(buf, sizeof buf, " %d-%d", line.missing[i], line.missing[j]);
        out += buf;
        i = j + 1;
      }
      out += "\n";
    }
  }
  // The totals sum only the division lines, so unassigned opcodes count in neither figure.
  std::snprintf(buf, sizeof buf, "%-42s %4d / %4d\n", "All command opcodes", implemented, total);
  out += buf;
  return out;
}

}  // namespace ZYR
