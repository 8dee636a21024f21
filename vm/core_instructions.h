// The machine's own instructions, listed once: opcode, mnemonic, operand tokens and behaviour.
//
// The machine builds its opcode -> behaviour table from this list (vm/machine.cpp) and the
// assembler its mnemonic table (tools/asm/opcodes.cpp), so the two cannot drift apart. Each entry
// is X(opcode, mnemonic, operands, behaviour):
//   - opcodes 2-226, and the four command-range opcodes the machine runs itself (227, 823, 984,
//     985); an opcode may have several mnemonics (132), which share its behaviour;
//   - operands: the assembler's operand tokens, one per record slot (tools/asm/opcodes.h);
//   - behaviour: the slice loop's handler (the machine's behaviour list), shared by opcodes with
//     the same meaning. Numbers of the core range not listed here run as unknown instructions.
// Opcodes that share a meaning but differ in number (the compiler picks them by operand type)
// get numbered mnemonics: add, add.2, add.3 ... Direct forms carry their addressing in the name:
// g global, l local, k immediate, a array element.
#pragma once

// clang-format off
#define ZYR_CORE_INSTRUCTIONS(X) \
  /* update arithmetic: op0 is read and written */                   \
  X(2, "inc", "=i", IncI)                                            \
  X(3, "add", "=i i", AddII)                                         \
  X(4, "addftoi", "=i f", AddIF)                                     \
  X(5, "add.2", "=i i", AddII)                                       \
  X(6, "add.3", "=i i", AddII)                                       \
  X(7, "addftoi.2", "=i f", AddIF)                                   \
  X(8, "add.4", "=i i", AddII)                                       \
  X(9, "incf", "=f", IncF)                                           \
  X(10, "additof", "=f i", AddFI)                                    \
  X(11, "addf", "=f f", AddFF)                                       \
  X(12, "additof.2", "=f i", AddFI)                                  \
  X(13, "additof.3", "=f i", AddFI)                                  \
  X(14, "addf.2", "=f f", AddFF)                                     \
  X(15, "additof.4", "=f i", AddFI)                                  \
  X(16, "inc.g", "Gi", DIncG)                                        \
  X(17, "add.gg", "Gi Gi", DAddGG)                                   \
  X(18, "addftoi.gg", "Gi Gf", DAddGGf)                              \
  X(19, "add.gg.2", "Gi Gi", DAddGG)                                 \
  X(20, "add.gk", "Gi Ii", DAddGI)                                   \
  X(21, "addftoi.gk", "Gi If", DAddGIf)                              \
  X(22, "add.gk.2", "Gi Ii", DAddGI)                                 \
  X(24, "dec", "=i", DecI)                                           \
  X(25, "sub", "=i i", SubII)                                        \
  X(26, "subftoi", "=i f", SubIF)                                    \
  X(27, "sub.2", "=i i", SubII)                                      \
  X(28, "sub.3", "=i i", SubII)                                      \
  X(29, "subftoi.2", "=i f", SubIF)                                  \
  X(30, "sub.4", "=i i", SubII)                                      \
  X(31, "decf", "=f", DecF)                                          \
  X(32, "subitof", "=f i", SubFI)                                    \
  X(33, "subf", "=f f", SubFF)                                       \
  X(34, "subitof.2", "=f i", SubFI)                                  \
  X(35, "subitof.3", "=f i", SubFI)                                  \
  X(36, "subf.2", "=f f", SubFF)                                     \
  X(37, "subitof.4", "=f i", SubFI)                                  \
  X(38, "dec.g", "Gi", DDecG)                                        \
  X(39, "sub.gg", "Gi Gi", DSubGG)                                   \
  X(40, "subftoi.gg", "Gi Gf", DSubGGf)                              \
  X(41, "sub.gg.2", "Gi Gi", DSubGG)                                 \
  X(42, "sub.gk", "Gi Ii", DSubGI)                                   \
  X(43, "subftoi.gk", "Gi If", DSubGIf)                              \
  X(44, "sub.gk.2", "Gi Ii", DSubGI)                                 \
  /* integer expressions: result in op2 */                           \
  X(45, "imul", "i i =i", Mul)                                       \
  X(46, "idiv", "i i =i", Div)                                       \
  X(47, "iadd", "i i =i", Add)                                       \
  X(48, "isub", "i i =i", Sub)                                       \
  X(49, "imod", "i i =i", Mod)                                       \
  X(50, "shr", "i i =i", Shr)                                        \
  X(51, "shl", "i i =i", Shl)                                        \
  X(52, "or", "i i =i", Or)                                          \
  X(53, "xor", "i i =i", Xor)                                        \
  X(54, "not", "i 0 =i", Not)                                        \
  X(55, "and", "i i =i", And)                                        \
  X(56, "icopy", "i 0 =i", Copy2)                                    \
  X(57, "ieq", "i i =i", CmpEq)                                      \
  X(58, "ine", "i i =i", CmpNe)                                      \
  X(59, "igt", "i i =i", CmpGt)                                      \
  X(60, "ige", "i i =i", CmpGe)                                      \
  X(61, "ilt", "i i =i", CmpLt)                                      \
  X(62, "ile", "i i =i", CmpLe)                                      \
  /* float and text comparisons, float expressions: result in op0 */ \
  X(63, "feq", "=i f f", FCmpEq)                                     \
  X(64, "fne", "=i f f", FCmpNe)                                     \
  X(65, "fgt", "=i f f", FCmpGt)                                     \
  X(66, "fge", "=i f f", FCmpGe)                                     \
  X(67, "flt", "=i f f", FCmpLt)                                     \
  X(68, "fle", "=i f f", FCmpLe)                                     \
  X(69, "seq", "=i s s", TCmpEq)                                     \
  X(70, "sne", "=i s s", TCmpNe)                                     \
  X(71, "sgt", "=i s s", TCmpGt)                                     \
  X(72, "sge", "=i s s", TCmpGe)                                     \
  X(73, "slt", "=i s s", TCmpLt)                                     \
  X(74, "sle", "=i s s", TCmpLe)                                     \
  X(75, "seq.2", "=i s s", TCmpEq)                                   \
  X(76, "sne.2", "=i s s", TCmpNe)                                   \
  X(77, "sgt.2", "=i s s", TCmpGt)                                   \
  X(78, "sge.2", "=i s s", TCmpGe)                                   \
  X(79, "slt.2", "=i s s", TCmpLt)                                   \
  X(80, "sle.2", "=i s s", TCmpLe)                                   \
  X(81, "fmul", "=f f f", FMul)                                      \
  X(82, "fdiv", "=f f f", FDiv)                                      \
  X(83, "fadd", "=f f f", FAdd)                                      \
  X(84, "fsub", "=f f f", FSub)                                      \
  X(85, "concat", "=s s s", Concat)                                  \
  X(86, "ipow", "=i i i", PowI)                                      \
  X(87, "fpow", "=f f f", PowF)                                      \
  X(88, "upow", "=i i i", PowU)                                      \
  X(89, "retval", "v a", StoreResult)                                \
  X(90, "retblock", "v La ^", StoreBlock)                            \
  /* assignments: destination <- source */                           \
  X(92, "mov.gg", "Ga Ga", MovGG)                                    \
  X(93, "mov.gk", "Ga Ia", MovGI)                                    \
  X(94, "mov.gl", "Ga La", MovGL)                                    \
  X(95, "mov.ga", "Ga Aa", MovGA)                                    \
  X(96, "movf.gg", "Gf Gf", MovGG)                                   \
  X(97, "movf.gk", "Gf If", MovGI)                                   \
  X(98, "movf.gl", "Gf Lf", MovGL)                                   \
  X(99, "movf.ga", "Gf Af", MovGA)                                   \
  X(100, "mov.gg.2", "Ga Ga", MovGG)                                 \
  X(101, "mov.gk.2", "Ga Ia", MovGI)                                 \
  X(102, "mov.gl.2", "Ga La", MovGL)                                 \
  X(103, "mov.ga.2", "Ga Aa", MovGA)                                 \
  X(104, "mov.lg", "La Ga", MovLG)                                   \
  X(105, "mov.lk", "La Ia", MovLI)                                   \
  X(106, "mov.ll", "La La", MovLL)                                   \
  X(107, "mov.la", "La Aa", MovLA)                                   \
  X(108, "movf.lg", "Lf Gf", MovLG)                                  \
  X(109, "movf.lk", "Lf If", MovLI)                                  \
  X(110, "movf.ll", "Lf Lf", MovLL)                                  \
  X(111, "movf.la", "Lf Af", MovLA)                                  \
  X(112, "mov.lg.2", "La Ga", MovLG)                                 \
  X(113, "mov.lk.2", "La Ia", MovLI)                                 \
  X(114, "mov.ll.2", "La La", MovLL)                                 \
  X(115, "mov.la.2", "La Aa", MovLA)                                 \
  X(116, "mov.ag", "Aa Ga", MovAG)                                   \
  X(117, "mov.ak", "Aa Ia", MovAI)                                   \
  X(118, "mov.al", "Aa La", MovAL)                                   \
  X(119, "mov.aa", "Aa Aa", MovAA)                                   \
  X(120, "movf.ag", "Af Gf", MovAG)                                  \
  X(121, "movf.ak", "Af If", MovAI)                                  \
  X(122, "movf.al", "Af Lf", MovAL)                                  \
  X(123, "movf.aa", "Af Af", MovAA)                                  \
  X(124, "movs.ag", "As Gs", TextAG)                                 \
  X(125, "movs.ak", "As Ks", TextAS)                                 \
  X(126, "subscript", "Aa", Sub0)                                    \
  X(127, "subscript.2", "Aa Aa", Sub01)                              \
  X(128, "mov.ag.2", "Aa Ga", MovAG)                                 \
  X(129, "mov.ak.2", "Aa Ia", MovAI)                                 \
  X(130, "mov.al.2", "Aa La", MovAL)                                 \
  X(131, "mov.aa.2", "Aa Aa", MovAA)                                 \
  X(132, "blkclear", "M 0 v", Block132)                              \
  X(132, "blkcopy", "M Mc v", Block132)                              \
  X(133, "blkmove", "v N N", Block133)                               \
  X(134, "index", "=i a i i? i? i? i? i? i? i?", CheckIndex)         \
  X(135, "jnz", "v i", JumpIf)                                       \
  X(136, "jz", "v i", JumpIfNot)                                     \
  X(138, "mov.gg.3", "Ga Ga", MovGG)                                 \
  X(139, "mov.gk.3", "Ga Ia", MovGI)                                 \
  X(140, "mov.gl.3", "Ga La", MovGL)                                 \
  X(141, "mov.ga.3", "Ga Aa", MovGA)                                 \
  X(142, "mov.lg.3", "La Ga", MovLG)                                 \
  X(143, "mov.lk.3", "La Ia", MovLI)                                 \
  X(144, "mov.ll.3", "La La", MovLL)                                 \
  X(145, "mov.la.3", "La Aa", MovLA)                                 \
  X(146, "mov.ag.3", "Aa Ga", MovAG)                                 \
  X(147, "mov.ak.3", "Aa Ia", MovAI)                                 \
  X(148, "mov.al.3", "Aa La", MovAL)                                 \
  X(149, "mov.aa.3", "Aa Aa", MovAA)                                 \
  /* conversions and copies */                                       \
  X(151, "itof", "=f i", IntToFloat)                                 \
  X(152, "itof.2", "=f i", IntToFloat)                               \
  X(153, "itof.3", "=f i", IntToFloat)                               \
  X(154, "itof.4", "=f i", IntToFloat)                               \
  X(155, "itof.5", "=f i", IntToFloat)                               \
  X(156, "itof.6", "=f i", IntToFloat)                               \
  X(157, "itof.7", "=f i", IntToFloat)                               \
  X(158, "itof.8", "=f i", IntToFloat)                               \
  X(159, "itof.9", "=f i", IntToFloat)                               \
  X(160, "itof.10", "=f i", IntToFloat)                              \
  X(161, "itof.11", "=f i", IntToFloat)                              \
  X(162, "itof.12", "=f i", IntToFloat)                              \
  X(164, "ftoi", "=i f", RoundF)                                     \
  X(165, "ftoi.2", "=i f", RoundF)                                   \
  X(166, "ftoi.3", "=i f", RoundF)                                   \
  X(167, "ftoi.4", "=i f", RoundF)                                   \
  X(168, "ftoi.5", "=i f", RoundF)                                   \
  X(169, "ftoi.6", "=i f", RoundF)                                   \
  X(170, "ftoi.7", "=i f", RoundF)                                   \
  X(171, "ftoi.8", "=i f", RoundF)                                   \
  X(172, "ftoi.9", "=i f", RoundF)                                   \
  X(173, "ftoi.10", "=i f", RoundF)                                  \
  X(174, "ftoi.11", "=i f", RoundF)                                  \
  X(175, "ftoi.12", "=i f", RoundF)                                  \
  X(177, "ftoi.13", "=i f", RoundF)                                  \
  X(178, "ftoi.14", "=i f", RoundF)                                  \
  X(179, "ftoi.15", "=i f", RoundF)                                  \
  X(180, "ftoi.16", "=i f", RoundF)                                  \
  X(181, "ftoi.17", "=i f", RoundF)                                  \
  X(182, "ftoi.18", "=i f", RoundF)                                  \
  X(183, "ftoi.19", "=i f", RoundF)                                  \
  X(184, "ftoi.20", "=i f", RoundF)                                  \
  X(185, "ftoi.21", "=i f", RoundF)                                  \
  X(186, "ftoi.22", "=i f", RoundF)                                  \
  X(187, "ftoi.23", "=i f", RoundF)                                  \
  X(188, "ftoi.24", "=i f", RoundF)                                  \
  X(190, "copy", "=a a", Copy4)                                      \
  X(191, "copy.2", "=a a", Copy4)                                    \
  X(192, "copy.3", "=a a", Copy4)                                    \
  X(193, "copy.4", "=a a", Copy4)                                    \
  X(194, "copy.5", "=a a", Copy4)                                    \
  X(195, "copy.6", "=a a", Copy4)                                    \
  X(196, "copy.7", "=a a", Copy4)                                    \
  X(197, "copy.8", "=a a", Copy4)                                    \
  X(198, "copy.9", "=a a", Copy4)                                    \
  X(199, "copy.10", "=a a", Copy4)                                   \
  X(200, "copy.11", "=a a", Copy4)                                   \
  X(201, "copy.12", "=a a", Copy4)                                   \
  X(203, "utof", "=f i", UIntToFloat)                                \
  X(204, "utof.2", "=f i", UIntToFloat)                              \
  X(205, "utof.3", "=f i", UIntToFloat)                              \
  X(206, "utof.4", "=f i", UIntToFloat)                              \
  X(207, "utof.5", "=f i", UIntToFloat)                              \
  X(208, "utof.6", "=f i", UIntToFloat)                              \
  X(209, "utof.7", "=f i", UIntToFloat)                              \
  X(210, "utof.8", "=f i", UIntToFloat)                              \
  X(211, "utof.9", "=f i", UIntToFloat)                              \
  X(212, "utof.10", "=f i", UIntToFloat)                             \
  X(213, "utof.11", "=f i", UIntToFloat)                             \
  X(214, "utof.12", "=f i", UIntToFloat)                             \
  X(215, "movs", "=s s s", TextAssign)                               \
  X(217, "release", "=a", TextRelease)                               \
  /* flow */                                                         \
  X(218, "jmp", "v", Jump)                                           \
  X(219, "args", "D B*", PassArgs)                                   \
  X(220, "drop", "F", DropFrame)                                     \
  X(221, "gosub", "v", Gosub)                                        \
  X(222, "call", "v F?", Call)                                       \
  X(223, "ret", "", Return)                                          \
  X(224, "end", "", End)                                             \
  X(225, "end.2", "", End)                                           \
  X(226, "dim", "a i i i0 i0 i0 i0 i0 i0 i0", CreateArray)           \
  /* command opcodes the machine handles itself */                   \
  X(227, "sync", "", Sync)                                           \
  X(823, "round", "=i f", RoundF)                                    \
  X(984, "undim", "Ga", DeleteArray)                                 \
  X(985, "swap", "", Swap)
// clang-format on
