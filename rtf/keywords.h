// The one list of control words and symbols the reader recognises.
// Each line gives the keyword's bytes (with its backslash), its identifier,
// the subsystem that handles it and its effect. The list expands into the
// identifier enum, the byte table behind the process-wide keyword map, and
// the owner and effect of every identifier.
//
// An effect is data wherever words share one shape: "recognised, no effect",
// skipping the group, starting a destination, inserting a character, or
// setting a format property from the word's switch or parameter. Only words
// whose effect needs code say HANDLER: their owner's handler gives it.
#ifndef VLM_RTF_KEYWORDS_H
#define VLM_RTF_KEYWORDS_H

#include "format/highprecisioncolor.h"
#include "format/pagelength.h"
#include "formatproperties.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextFormat>
#include <QTextOption>
#include <QtGlobal>

// Calls the macro it is given once for each line, so every table built from it keeps the same
// order and an identifier can serve as an index. Looking an identifier up through keywordOwner and
// keywordEffect yields its subsystem and an effect whose kind says how the remaining fields are
// read. A new word takes one line here and a new count in the assertion below. Identifiers must be
// unique and none may be Count, or the enum does not compile. No // comment can stand inside the
// list: the backslashes join its lines, so it would swallow all that follow.
#define VLM_RTF_KEYWORDS(KEYWORD) \
    KEYWORD("\\rtf", Rtf, Reader, NO_EFFECT) \
    KEYWORD("\\ansi", Ansi, Reader, NO_EFFECT) \
    KEYWORD("\\mac", Mac, Text, VALUE(10000)) \
    KEYWORD("\\pc", Pc, Text, VALUE(437)) \
    KEYWORD("\\pca", Pca, Text, VALUE(850)) \
    KEYWORD("\\ansicpg", Ansicpg, Text, HANDLER) \
    KEYWORD("\\cpg", Cpg, FontTable, HANDLER) \
    KEYWORD("\\fcharset", Fcharset, FontTable, HANDLER) \
    KEYWORD("\\deff", Deff, FontTable, HANDLER) \
    KEYWORD("\\upr", Upr, Reader, NO_EFFECT) \
    KEYWORD("\\ud", Ud, Reader, SKIPS_GROUP) \
    KEYWORD("\\bin", Bin, Tokenizer, HANDLER) \
    KEYWORD("\\fonttbl", Fonttbl, FontTable, STARTS(FontTable)) \
    KEYWORD("\\colortbl", Colortbl, ColourTable, HANDLER) \
    KEYWORD("\\expandedcolortbl", Expandedcolortbl, ColourTable, HANDLER) \
    KEYWORD("\\red", Red, ColourTable, VALUE(0)) \
    KEYWORD("\\green", Green, ColourTable, VALUE(1)) \
    KEYWORD("\\blue", Blue, ColourTable, VALUE(2)) \
    KEYWORD("\\csgenericrgb", Csgenericrgb, ColourTable, VALUE(VLMHighPrecisionColorType::GenericRgb)) \
    KEYWORD("\\cssrgb", Cssrgb, ColourTable, VALUE(VLMHighPrecisionColorType::StandardRgb)) \
    KEYWORD("\\cspthree", Cspthree, ColourTable, VALUE(VLMHighPrecisionColorType::DisplayP3)) \
    KEYWORD("\\csgray", Csgray, ColourTable, VALUE(VLMHighPrecisionColorType::Grey)) \
    KEYWORD("\\c", C, ColourTable, HANDLER) \
    KEYWORD("\\cf", Cf, CharacterFormat, HANDLER) \
    KEYWORD("\\cb", Cb, CharacterFormat, HANDLER) \
    KEYWORD("\\highlight", Highlight, CharacterFormat, HANDLER) \
    KEYWORD("\\chcfpat", Chcfpat, CharacterFormat, HANDLER) \
    KEYWORD("\\chcbpat", Chcbpat, CharacterFormat, HANDLER) \
    KEYWORD("\\fnil", Fnil, FontTable, VALUE(QFont::AnyStyle)) \
    KEYWORD("\\froman", Froman, FontTable, VALUE(QFont::Serif)) \
    KEYWORD("\\fswiss", Fswiss, FontTable, VALUE(QFont::SansSerif)) \
    KEYWORD("\\fmodern", Fmodern, FontTable, VALUE(QFont::TypeWriter)) \
    KEYWORD("\\fscript", Fscript, FontTable, VALUE(QFont::Decorative)) \
    KEYWORD("\\fdecor", Fdecor, FontTable, VALUE(QFont::Decorative)) \
    KEYWORD("\\ftech", Ftech, FontTable, VALUE(QFont::TypeWriter)) \
    KEYWORD("\\fbidi", Fbidi, FontTable, VALUE(QFont::AnyStyle)) \
    KEYWORD("\\f", F, FontTable, HANDLER) \
    KEYWORD("\\fs", Fs, CharacterFormat, HANDLER) \
    KEYWORD("\\fprq", Fprq, FontTable, HANDLER) \
    KEYWORD("\\falt", Falt, FontTable, NO_EFFECT) \
    KEYWORD("\\loch", Loch, FontTable, NO_EFFECT) \
    KEYWORD("\\hich", Hich, FontTable, NO_EFFECT) \
    KEYWORD("\\dbch", Dbch, FontTable, NO_EFFECT) \
    KEYWORD("\\af", Af, FontTable, NO_EFFECT) \
    KEYWORD("\\ulnone", Ulnone, CharacterFormat, HANDLER) \
    KEYWORD("\\ul", Ul, CharacterFormat, SWITCHES_INT(QTextFormat::TextUnderlineStyle, QTextCharFormat::SingleUnderline, QTextCharFormat::NoUnderline)) \
    KEYWORD("\\ulc", Ulc, CharacterFormat, HANDLER) \
    KEYWORD("\\uld", Uld, CharacterFormat, SETS_INT(QTextFormat::TextUnderlineStyle, QTextCharFormat::DotLine)) \
    KEYWORD("\\uldash", Uldash, CharacterFormat, SETS_INT(QTextFormat::TextUnderlineStyle, QTextCharFormat::DashUnderline)) \
    KEYWORD("\\uldashd", Uldashd, CharacterFormat, SETS_INT(QTextFormat::TextUnderlineStyle, QTextCharFormat::DashDotLine)) \
    KEYWORD("\\uldashdd", Uldashdd, CharacterFormat, SETS_INT(QTextFormat::TextUnderlineStyle, QTextCharFormat::DashDotDotLine)) \
    KEYWORD("\\ulwave", Ulwave, CharacterFormat, SETS_INT(QTextFormat::TextUnderlineStyle, QTextCharFormat::WaveUnderline)) \
    KEYWORD("\\ulw", Ulw, CharacterFormat, SWITCHES_INT(QTextFormat::TextUnderlineStyle, QTextCharFormat::SingleUnderline, QTextCharFormat::NoUnderline)) \
    KEYWORD("\\uldb", Uldb, CharacterFormat, SWITCHES_INT(QTextFormat::TextUnderlineStyle, QTextCharFormat::SingleUnderline, QTextCharFormat::NoUnderline)) \
    KEYWORD("\\b", B, CharacterFormat, HANDLER) \
    KEYWORD("\\i", I, CharacterFormat, SWITCHES_BOOL(QTextFormat::FontItalic)) \
    KEYWORD("\\sub", Sub, CharacterFormat, SWITCHES_INT(QTextFormat::TextVerticalAlignment, QTextCharFormat::AlignSubScript, QTextCharFormat::AlignNormal)) \
    KEYWORD("\\super", Super, CharacterFormat, SWITCHES_INT(QTextFormat::TextVerticalAlignment, QTextCharFormat::AlignSuperScript, QTextCharFormat::AlignNormal)) \
    KEYWORD("\\nosupersub", Nosupersub, CharacterFormat, CLEARS(QTextFormat::TextVerticalAlignment)) \
    KEYWORD("\\outl", Outl, CharacterFormat, HANDLER) \
    KEYWORD("\\strokewidth", Strokewidth, CharacterFormat, NO_EFFECT) \
    KEYWORD("\\strokec", Strokec, CharacterFormat, HANDLER) \
    KEYWORD("\\strike", Strike, CharacterFormat, HANDLER) \
    KEYWORD("\\strikec", Strikec, CharacterFormat, HANDLER) \
    KEYWORD("\\striked", Striked, CharacterFormat, HANDLER) \
    KEYWORD("\\caps", Caps, CharacterFormat, SWITCHES_INT(QTextFormat::FontCapitalization, QFont::AllUppercase, QFont::MixedCase)) \
    KEYWORD("\\scaps", Scaps, CharacterFormat, SWITCHES_INT(QTextFormat::FontCapitalization, QFont::SmallCaps, QFont::MixedCase)) \
    KEYWORD("\\plain", Plain, CharacterFormat, HANDLER) \
    KEYWORD("\\up", Up, CharacterFormat, HANDLER) \
    KEYWORD("\\dn", Dn, CharacterFormat, HANDLER) \
    KEYWORD("\\ltrch", Ltrch, CharacterFormat, NO_EFFECT) \
    KEYWORD("\\rtlch", Rtlch, CharacterFormat, NO_EFFECT) \
    KEYWORD("\\fet", Fet, Notes, NO_EFFECT) \
    KEYWORD("\\ftnbj", Ftnbj, Notes, NO_EFFECT) \
    KEYWORD("\\aenddoc", Aenddoc, Notes, NO_EFFECT) \
    KEYWORD("\\chatn", Chatn, Notes, NO_EFFECT) \
    KEYWORD("\\chftn", Chftn, Notes, NO_EFFECT) \
    KEYWORD("\\footnote", Footnote, Notes, SETS_BOOL(VLMTextFormat::InlineFootnoteText)) \
    KEYWORD("\\ftnalt", Ftnalt, Notes, SKIPS_GROUP) \
    KEYWORD("\\ftnstart", Ftnstart, Notes, NO_EFFECT) \
    KEYWORD("\\ftnrstpg", Ftnrstpg, Notes, NO_EFFECT) \
    KEYWORD("\\ftnrestart", Ftnrestart, Notes, NO_EFFECT) \
    KEYWORD("\\sftnrstpg", Sftnrstpg, Notes, NO_EFFECT) \
    KEYWORD("\\sftnrestart", Sftnrestart, Notes, NO_EFFECT) \
    KEYWORD("\\ftnrstcont", Ftnrstcont, Notes, NO_EFFECT) \
    KEYWORD("\\ftnnar", Ftnnar, Notes, NO_EFFECT) \
    KEYWORD("\\ftnnalc", Ftnnalc, Notes, NO_EFFECT) \
    KEYWORD("\\ftnnauc", Ftnnauc, Notes, NO_EFFECT) \
    KEYWORD("\\ftnnrlc", Ftnnrlc, Notes, NO_EFFECT) \
    KEYWORD("\\ftnnruc", Ftnnruc, Notes, NO_EFFECT) \
    KEYWORD("\\ftnnchi", Ftnnchi, Notes, NO_EFFECT) \
    KEYWORD("\\sftnnar", Sftnnar, Notes, NO_EFFECT) \
    KEYWORD("\\sftnnalc", Sftnnalc, Notes, NO_EFFECT) \
    KEYWORD("\\sftnnauc", Sftnnauc, Notes, NO_EFFECT) \
    KEYWORD("\\sftnnrlc", Sftnnrlc, Notes, NO_EFFECT) \
    KEYWORD("\\sftnnruc", Sftnnruc, Notes, NO_EFFECT) \
    KEYWORD("\\sftnnchi", Sftnnchi, Notes, NO_EFFECT) \
    KEYWORD("\\aftnstart", Aftnstart, Notes, NO_EFFECT) \
    KEYWORD("\\aftnrestart", Aftnrestart, Notes, NO_EFFECT) \
    KEYWORD("\\aftnrstcont", Aftnrstcont, Notes, NO_EFFECT) \
    KEYWORD("\\aftnnar", Aftnnar, Notes, NO_EFFECT) \
    KEYWORD("\\aftnnalc", Aftnnalc, Notes, NO_EFFECT) \
    KEYWORD("\\aftnnauc", Aftnnauc, Notes, NO_EFFECT) \
    KEYWORD("\\aftnnrlc", Aftnnrlc, Notes, NO_EFFECT) \
    KEYWORD("\\aftnnruc", Aftnnruc, Notes, NO_EFFECT) \
    KEYWORD("\\aftnnchi", Aftnnchi, Notes, NO_EFFECT) \
    KEYWORD("\\annotation", Annotation, Notes, SETS_BOOL(VLMTextFormat::InlineAnnotationText)) \
    KEYWORD("\\atnref", Atnref, Notes, STARTS(AnnotationReference)) \
    KEYWORD("\\atrfstart", Atrfstart, Notes, SKIPS_GROUP) \
    KEYWORD("\\atrfend", Atrfend, Notes, SKIPS_GROUP) \
    KEYWORD("\\atnid", Atnid, Notes, STARTS(AnnotationId)) \
    KEYWORD("\\atnauthor", Atnauthor, Notes, STARTS(AnnotationAuthor)) \
    KEYWORD("\\field", Field, Fields, HANDLER) \
    KEYWORD("\\fldinst", Fldinst, Fields, STARTS(FieldInstruction)) \
    KEYWORD("\\fldrslt", Fldrslt, Fields, STARTS(FieldResult)) \
    KEYWORD("\\bkmkstart", Bkmkstart, Fields, SKIPS_GROUP) \
    KEYWORD("\\bkmkend", Bkmkend, Fields, SKIPS_GROUP) \
    KEYWORD("\\pard", Pard, ParagraphFormat, HANDLER) \
    KEYWORD("\\par", Par, ParagraphFormat, HANDLER) \
    KEYWORD("\\page", Page, ParagraphFormat, HANDLER) \
    KEYWORD("\\keep", Keep, ParagraphFormat, NO_EFFECT) \
    KEYWORD("\\keepn", Keepn, ParagraphFormat, ADDS_FLAG(QTextFormat::PageBreakPolicy, VLMTextFormat::PageBreak_KeepWithNext)) \
    KEYWORD("\\pagebb", Pagebb, ParagraphFormat, ADDS_FLAG(QTextFormat::PageBreakPolicy, QTextFormat::PageBreak_AlwaysBefore)) \
    KEYWORD("\\intbl", Intbl, TableStack, HANDLER) \
    KEYWORD("\\itap", Itap, TableStack, HANDLER) \
    KEYWORD("\\trowd", Trowd, TableStack, NO_EFFECT) \
    KEYWORD("\\nesttableprops", Nesttableprops, TableStack, NO_EFFECT) \
    KEYWORD("\\trgaph", Trgaph, TableFormat, HANDLER) \
    KEYWORD("\\trautofit", Trautofit, TableFormat, NO_EFFECT) \
    KEYWORD("\\trleft", Trleft, TableFormat, NO_EFFECT) \
    KEYWORD("\\trbrdrt", Trbrdrt, TableFormat, VALUE(false)) \
    KEYWORD("\\trbrdrl", Trbrdrl, TableFormat, VALUE(false)) \
    KEYWORD("\\trbrdrr", Trbrdrr, TableFormat, VALUE(false)) \
    KEYWORD("\\trbrdrb", Trbrdrb, TableFormat, VALUE(false)) \
    KEYWORD("\\clbrdrt", Clbrdrt, TableFormat, VALUE(true)) \
    KEYWORD("\\clbrdrl", Clbrdrl, TableFormat, VALUE(true)) \
    KEYWORD("\\clbrdrr", Clbrdrr, TableFormat, VALUE(true)) \
    KEYWORD("\\clbrdrb", Clbrdrb, TableFormat, VALUE(true)) \
    KEYWORD("\\clmgf", Clmgf, TableFormat, NO_EFFECT) \
    KEYWORD("\\clmrg", Clmrg, TableFormat, HANDLER) \
    KEYWORD("\\clvmgf", Clvmgf, TableFormat, NO_EFFECT) \
    KEYWORD("\\clvmrg", Clvmrg, TableFormat, HANDLER) \
    KEYWORD("\\brdrnil", Brdrnil, TableFormat, HANDLER) \
    KEYWORD("\\brdrs", Brdrs, TableFormat, HANDLER) \
    KEYWORD("\\brdrw", Brdrw, TableFormat, HANDLER) \
    KEYWORD("\\brdrcf", Brdrcf, TableFormat, HANDLER) \
    KEYWORD("\\clvertalt", Clvertalt, TableFormat, VALUE(QTextCharFormat::AlignTop)) \
    KEYWORD("\\clvertalc", Clvertalc, TableFormat, VALUE(QTextCharFormat::AlignMiddle)) \
    KEYWORD("\\clvertalb", Clvertalb, TableFormat, VALUE(QTextCharFormat::AlignBottom)) \
    KEYWORD("\\vertalt", Vertalt, CharacterFormat, SWITCHES_INT(QTextFormat::TextVerticalAlignment, QTextCharFormat::AlignTop, QTextCharFormat::AlignNormal)) \
    KEYWORD("\\vertalc", Vertalc, CharacterFormat, SWITCHES_INT(QTextFormat::TextVerticalAlignment, QTextCharFormat::AlignMiddle, QTextCharFormat::AlignNormal)) \
    KEYWORD("\\vertal", Vertal, CharacterFormat, SWITCHES_INT(QTextFormat::TextVerticalAlignment, QTextCharFormat::AlignBottom, QTextCharFormat::AlignNormal)) \
    KEYWORD("\\vertalb", Vertalb, CharacterFormat, SWITCHES_INT(QTextFormat::TextVerticalAlignment, QTextCharFormat::AlignBottom, QTextCharFormat::AlignNormal)) \
    KEYWORD("\\vertalj", Vertalj, CharacterFormat, SWITCHES_INT(QTextFormat::TextVerticalAlignment, QTextCharFormat::AlignBaseline, QTextCharFormat::AlignNormal)) \
    KEYWORD("\\cellx", Cellx, TableStack, HANDLER) \
    KEYWORD("\\clpadl", Clpadl, TableFormat, NO_EFFECT) \
    KEYWORD("\\clpadr", Clpadr, TableFormat, NO_EFFECT) \
    KEYWORD("\\clpadb", Clpadb, TableFormat, NO_EFFECT) \
    KEYWORD("\\clpadt", Clpadt, TableFormat, NO_EFFECT) \
    KEYWORD("\\clshdrawnil", Clshdrawnil, TableFormat, HANDLER) \
    KEYWORD("\\tx", Tx, ParagraphFormat, HANDLER) \
    KEYWORD("\\tqr", Tqr, ParagraphFormat, VALUE(QTextOption::RightTab)) \
    KEYWORD("\\tqc", Tqc, ParagraphFormat, VALUE(QTextOption::CenterTab)) \
    KEYWORD("\\tqdec", Tqdec, ParagraphFormat, VALUE(QTextOption::DelimiterTab)) \
    KEYWORD("\\li", Li, ParagraphFormat, HANDLER) \
    KEYWORD("\\fi", Fi, ParagraphFormat, HANDLER) \
    KEYWORD("\\ri", Ri, ParagraphFormat, HANDLER) \
    KEYWORD("\\lin", Lin, ParagraphFormat, HANDLER) \
    KEYWORD("\\rin", Rin, ParagraphFormat, HANDLER) \
    KEYWORD("\\paperw", Paperw, PageSetup, VALUE(VLMRtfPageLength::PaperWidth)) \
    KEYWORD("\\paperh", Paperh, PageSetup, VALUE(VLMRtfPageLength::PaperHeight)) \
    KEYWORD("\\margl", Margl, PageSetup, VALUE(VLMRtfPageLength::MarginLeft)) \
    KEYWORD("\\margr", Margr, PageSetup, VALUE(VLMRtfPageLength::MarginRight)) \
    KEYWORD("\\margt", Margt, PageSetup, VALUE(VLMRtfPageLength::MarginTop)) \
    KEYWORD("\\margb", Margb, PageSetup, VALUE(VLMRtfPageLength::MarginBottom)) \
    KEYWORD("\\deftab", Deftab, ParagraphFormat, HANDLER) \
    KEYWORD("\\pardeftab", Pardeftab, ParagraphFormat, TWIPS(VLMTextFormat::DefaultTabWidth)) \
    KEYWORD("\\sl", Sl, ParagraphFormat, HANDLER) \
    KEYWORD("\\slmult", Slmult, ParagraphFormat, HANDLER) \
    KEYWORD("\\sb", Sb, ParagraphFormat, TWIPS(QTextFormat::BlockTopMargin)) \
    KEYWORD("\\sa", Sa, ParagraphFormat, TWIPS(QTextFormat::BlockBottomMargin)) \
    KEYWORD("\\ql", Ql, ParagraphFormat, SETS_INT(QTextFormat::BlockAlignment, Qt::AlignLeft)) \
    KEYWORD("\\qr", Qr, ParagraphFormat, SETS_INT(QTextFormat::BlockAlignment, Qt::AlignRight)) \
    KEYWORD("\\qc", Qc, ParagraphFormat, SETS_INT(QTextFormat::BlockAlignment, Qt::AlignHCenter)) \
    KEYWORD("\\qj", Qj, ParagraphFormat, SETS_INT(QTextFormat::BlockAlignment, Qt::AlignJustify)) \
    KEYWORD("\\ltrpar", Ltrpar, ParagraphFormat, SETS_INT(QTextFormat::LayoutDirection, Qt::LeftToRight)) \
    KEYWORD("\\rtlpar", Rtlpar, ParagraphFormat, SETS_INT(QTextFormat::LayoutDirection, Qt::RightToLeft)) \
    KEYWORD("\\clcbpat", Clcbpat, TableFormat, HANDLER) \
    KEYWORD("\\nestcell", Nestcell, TableStack, HANDLER) \
    KEYWORD("\\nestrow", Nestrow, TableStack, HANDLER) \
    KEYWORD("\\cell", Cell, TableStack, HANDLER) \
    KEYWORD("\\row", Row, TableStack, HANDLER) \
    KEYWORD("\\lastrow", Lastrow, TableStack, HANDLER) \
    KEYWORD("\\nonesttables", Nonesttables, TableStack, SKIPS_GROUP) \
    KEYWORD("\\uc", Uc, Tokenizer, HANDLER) \
    KEYWORD("\\u", U, Tokenizer, HANDLER) \
    KEYWORD("\\nonshppict", Nonshppict, Pictures, SKIPS_GROUP) \
    KEYWORD("\\shppict", Shppict, Pictures, NO_EFFECT) \
    KEYWORD("\\pict", Pict, Pictures, HANDLER) \
    KEYWORD("\\pngblip", Pngblip, Pictures, HANDLER) \
    KEYWORD("\\jpegblip", Jpegblip, Pictures, HANDLER) \
    KEYWORD("\\wmetafile", Wmetafile, Pictures, HANDLER) \
    KEYWORD("\\emfblip", Emfblip, Pictures, HANDLER) \
    KEYWORD("\\picscalex", Picscalex, Pictures, HANDLER) \
    KEYWORD("\\picscaley", Picscaley, Pictures, HANDLER) \
    KEYWORD("\\picw", Picw, Pictures, HANDLER) \
    KEYWORD("\\pich", Pich, Pictures, HANDLER) \
    KEYWORD("\\picwgoal", Picwgoal, Pictures, HANDLER) \
    KEYWORD("\\pichgoal", Pichgoal, Pictures, HANDLER) \
    KEYWORD("\\nisusfilename", Nisusfilename, Pictures, STARTS(PictureFileName)) \
    KEYWORD("\\mathmlequation", Mathmlequation, Pictures, STARTS(MathMLSource)) \
    KEYWORD("\\quorvelinpdf", Quorvelinpdf, PdfPictures, HANDLER) \
    KEYWORD("\\pdffilename", Pdffilename, PdfPictures, STARTS(PdfFileName)) \
    KEYWORD("\\listtable", Listtable, Lists, STARTS(ListTable)) \
    KEYWORD("\\listhybrid", Listhybrid, Lists, NO_EFFECT) \
    KEYWORD("\\listsimple", Listsimple, Lists, NO_EFFECT) \
    KEYWORD("\\list", List, Lists, HANDLER) \
    KEYWORD("\\listname", Listname, Lists, SKIPS_GROUP) \
    KEYWORD("\\listtemplateid", Listtemplateid, Lists, HANDLER) \
    KEYWORD("\\listid", Listid, Lists, HANDLER) \
    KEYWORD("\\listlevel", Listlevel, Lists, HANDLER) \
    KEYWORD("\\levelnfc", Levelnfc, Lists, HANDLER) \
    KEYWORD("\\levelnfcn", Levelnfcn, Lists, HANDLER) \
    KEYWORD("\\listtext", Listtext, Lists, SKIPS_GROUP) \
    KEYWORD("\\levelprepend", Levelprepend, Lists, NO_EFFECT) \
    KEYWORD("\\leveltext", Leveltext, Lists, STARTS(LevelText)) \
    KEYWORD("\\leveltemplateid", Leveltemplateid, Lists, NO_EFFECT) \
    KEYWORD("\\levelnumbers", Levelnumbers, Lists, NO_EFFECT) \
    KEYWORD("\\levelmarker", Levelmarker, Lists, STARTS(LevelMarker)) \
    KEYWORD("\\listoverridetable", Listoverridetable, Lists, STARTS(ListOverrideTable)) \
    KEYWORD("\\listoverride", Listoverride, Lists, HANDLER) \
    KEYWORD("\\listoverridecount", Listoverridecount, Lists, NO_EFFECT) \
    KEYWORD("\\ls", Ls, Lists, HANDLER) \
    KEYWORD("\\lfolevel", Lfolevel, Lists, SKIPS_GROUP) \
    KEYWORD("\\ilvl", Ilvl, Lists, HANDLER) \
    KEYWORD("\\pntext", Pntext, Lists, SKIPS_GROUP) \
    KEYWORD("\\leveljc", Leveljc, Lists, NO_EFFECT) \
    KEYWORD("\\leveljcn", Leveljcn, Lists, NO_EFFECT) \
    KEYWORD("\\levelfollow", Levelfollow, Lists, NO_EFFECT) \
    KEYWORD("\\levelstartat", Levelstartat, Lists, NO_EFFECT) \
    KEYWORD("\\levelspace", Levelspace, Lists, NO_EFFECT) \
    KEYWORD("\\levelindent", Levelindent, Lists, NO_EFFECT) \
    KEYWORD("\\stylesheet", Stylesheet, StyleSheet, STARTS(StyleSheet)) \
    KEYWORD("\\s", S, StyleSheet, HANDLER) \
    KEYWORD("\\cs", Cs, StyleSheet, HANDLER) \
    KEYWORD("\\info", Info, PageSetup, SKIPS_GROUP) \
    KEYWORD("\\outlinelevel", Outlinelevel, ParagraphFormat, HANDLER) \
    KEYWORD("\\line", Line, Text, INSERTS(0x2028)) \
    KEYWORD("\\tab", Tab, Text, INSERTS(0x0009)) \
    KEYWORD("\\absw", Absw, ParagraphFormat, NO_EFFECT) \
    KEYWORD("\\absh", Absh, ParagraphFormat, NO_EFFECT) \
    KEYWORD("\\nowrap", Nowrap, ParagraphFormat, NO_EFFECT) \
    KEYWORD("\\posxl", Posxl, ParagraphFormat, NO_EFFECT) \
    KEYWORD("\\posxc", Posxc, ParagraphFormat, NO_EFFECT) \
    KEYWORD("\\posxr", Posxr, ParagraphFormat, NO_EFFECT) \
    KEYWORD("\\lquote", Lquote, Text, INSERTS(0x2018)) \
    KEYWORD("\\rquote", Rquote, Text, INSERTS(0x2019)) \
    KEYWORD("\\ldblquote", Ldblquote, Text, INSERTS(0x201C)) \
    KEYWORD("\\rdblquote", Rdblquote, Text, INSERTS(0x201D)) \
    KEYWORD("\\emdash", Emdash, Text, INSERTS(0x2014)) \
    KEYWORD("\\endash", Endash, Text, INSERTS(0x2013)) \
    KEYWORD("\\bullet", Bullet, Text, INSERTS(0x2022)) \
    KEYWORD("\\footer", Footer, PageSetup, NO_EFFECT) \
    KEYWORD("\\footerf", Footerf, PageSetup, NO_EFFECT) \
    KEYWORD("\\footerl", Footerl, PageSetup, NO_EFFECT) \
    KEYWORD("\\footerr", Footerr, PageSetup, NO_EFFECT) \
    KEYWORD("\\header", Header, PageSetup, NO_EFFECT) \
    KEYWORD("\\headerf", Headerf, PageSetup, NO_EFFECT) \
    KEYWORD("\\headerl", Headerl, PageSetup, NO_EFFECT) \
    KEYWORD("\\headerr", Headerr, PageSetup, NO_EFFECT) \
    KEYWORD("\\chpgn", Chpgn, PageSetup, NO_EFFECT) \
    KEYWORD("\\titlepg", Titlepg, PageSetup, NO_EFFECT) \
    KEYWORD("\\pgnrestart", Pgnrestart, PageSetup, NO_EFFECT) \
    KEYWORD("\\pgnstarts", Pgnstarts, PageSetup, NO_EFFECT) \
    KEYWORD("\\pgncont", Pgncont, PageSetup, NO_EFFECT) \
    KEYWORD("\\pgndec", Pgndec, PageSetup, NO_EFFECT) \
    KEYWORD("\\pgnucrm", Pgnucrm, PageSetup, NO_EFFECT) \
    KEYWORD("\\pgnlcrm", Pgnlcrm, PageSetup, NO_EFFECT) \
    KEYWORD("\\pgnucltr", Pgnucltr, PageSetup, NO_EFFECT) \
    KEYWORD("\\pgnlcltr", Pgnlcltr, PageSetup, NO_EFFECT) \
    KEYWORD("\\facingp", Facingp, PageSetup, NO_EFFECT) \
    KEYWORD("\\margmirror", Margmirror, PageSetup, NO_EFFECT) \
    KEYWORD("\\vlmrevlvl", Vlmrevlvl, CharacterFormat, NUMBER(VLMTextFormat::TextRevisionLevel)) \
    KEYWORD("\\sect", Sect, PageSetup, NO_EFFECT) \
    KEYWORD("\\sectd", Sectd, PageSetup, NO_EFFECT) \
    KEYWORD("\\'", HexEscape, Tokenizer, HANDLER) \
    KEYWORD("\\\n", LineFeedParagraph, ParagraphFormat, HANDLER) \
    KEYWORD("\\\\", EscapedBackslash, Text, INSERTS(0x005C)) \
    KEYWORD("\\~", NonBreakingSpace, Text, INSERTS(0x00A0)) \
    KEYWORD("\\*", Ignorable, Reader, HANDLER) \
    KEYWORD("\\{", EscapedOpenBrace, Text, INSERTS(0x007B)) \
    KEYWORD("\\}", EscapedCloseBrace, Text, INSERTS(0x007D)) \
    KEYWORD("\\-", OptionalHyphen, Text, INSERTS(0x002D)) \
    KEYWORD("\\_", NonBreakingHyphen, Text, INSERTS(0x2011))

// The subsystem that gives a keyword its effect.
enum class KeywordOwner : quint8 {
    Reader,
    Tokenizer,
    // Most of its words insert one character. \mac, \pc and \pca carry a code page number as their
    // value instead, while \ansicpg takes its number from the parameter and so needs a handler.
    Text,
    // Also owns \f and \deff, which in RTF stand outside the font table too, so its words can turn
    // up anywhere in the body.
    FontTable,
    // Owns only the words that define colours; those that apply one by its index, such as \cf and
    // \cb, belong to CharacterFormat, and \brdrcf and \clcbpat to TableFormat.
    ColourTable,
    CharacterFormat,
    // Alignment, direction, spacing and page-break words here are plain data. Tab stops and
    // indents go through handlers, with \tqr, \tqc and \tqdec only supplying the tab type as a
    // value.
    ParagraphFormat,
    // \listtext and \pntext skip their groups: in RTF these hold a ready-made marker for readers
    // without list support, which would otherwise be read as part of the paragraph's text.
    Lists,
    StyleSheet,
    // No word here says HANDLER: the paper sizes and margins are values naming which length the
    // parameter sets, \info skips its group, and the rest have no effect.
    PageSetup,
    // Follows the structure of rows and cells. \nesttableprops has no effect so that its group is
    // still read, while \nonesttables, the substitute for readers without nested tables, skips its
    // group.
    TableStack,
    // Border words carry false for a row (\trbrdrt) and true for a cell (\clbrdrt) as their value;
    // the side is told only by the identifier itself.
    TableFormat,
    Pictures,
    PdfPictures,
    Fields,
    // No word here needs a handler. \footnote and \annotation start no destination: they set a
    // bool property, so their text is marked by its format and not by where it goes.
    Notes,
};

// What the text of the current group is for.
enum class Destination : quint8 {
    // The destination a new group stack begins with. No word starts it through STARTS.
    BodyText,
    FontTable,
    // Not named by any STARTS entry: \colortbl has a handler, as \expandedcolortbl does for the
    // destination below, so look there and not in the list for how it is entered.
    ColourTable,
    ExpandedColourTable,
    ListTable,
    LevelText,
    LevelMarker,
    ListOverrideTable,
    // One override inside the ListOverrideTable group. \listoverride says HANDLER, unlike
    // \listoverridetable, which is plain data.
    ListOverrideGroup,
    // Like PdfPicture and Field, absent from the STARTS entries, since the words that open these
    // groups have handlers.
    Picture,
    PdfPicture,
    PdfFileName,
    PictureFileName,
    MathMLSource,
    Field,
    FieldInstruction,
    FieldResult,
    AnnotationId,
    AnnotationAuthor,
    AnnotationReference,
    StyleSheet,
    // Must stay last, so that its value is the number of destinations: BodyText is 0, StyleSheet
    // 20 and Count 21.
    Count
};

// Tells which fields of a KeywordEffect carry meaning and how. The kinds from SetsInt on change a
// format property, and for them key is the property's id; before that, key is a destination, a
// character, a value for the owner, or an unused 0. A new kind needs a macro below to build it.
enum class KeywordEffectKind : quint8 {
    Handler,            // the owner's handler gives the effect in code
    NoEffect,           // recognised, changes nothing
    SkipsGroup,         // the rest of the group is passed over
    StartsDestination,  // key: the Destination of the group's text
    InsertsCharacter,   // key: the UTF-16 unit added to the text
    Value,              // key: a value the owner gives its meaning (a code page, ...)
    SetsInt,            // the int value on property key
    SetsBool,           // true on property key, whatever the parameter
    SwitchesInt,        // value when on, offValue when off, on property key
    SwitchesBool,       // on or off on property key
    ClearsProperty,     // property key is removed
    SetsNumber,         // the parameter (0 when absent) on property key
    SetsTwips,          // the parameter in twips, as pixels, on property key
    AddsFlag,           // value or-ed into the int property key
};

// One effect as plain integers, so that the whole table can be a compile-time constant. The
// original enum types are lost in the casts, and only kind tells what an integer stands for;
// reading key without checking kind first would take a code page for a property id.
struct KeywordEffect
{
    // Must be looked at before the other fields, which are 0 wherever the kind has no use for
    // them.
    KeywordEffectKind kind;
    // Not always a property: \tab holds 0x0009 here, \pc holds 437, and \fonttbl holds 1, the
    // number of Destination::FontTable.
    int key;
    // Used by SetsInt, SwitchesInt and AddsFlag, and filled with 1 for the two bool kinds. An
    // effect of kind Value keeps its number in key and leaves this 0.
    int value;
    int offValue;
};

// The macros below build the effects named in the list. They may follow the list because macro
// names are looked up when it is expanded, not when it is defined. They stay defined after this
// header, since the list may be expanded elsewhere, so a file including it cannot use these names
// for its own purposes.
#define HANDLER KeywordEffect{KeywordEffectKind::Handler, 0, 0, 0}
// Not the same as leaving the word out of the list. After \* an unknown word skips its group,
// whereas a listed one with no effect lets the group be read, which is how the picture inside
// {\*\shppict ...} is reached.
#define NO_EFFECT KeywordEffect{KeywordEffectKind::NoEffect, 0, 0, 0}
// Fits words whose whole group is unwanted, nested groups included. The group stack counts braces
// from there until the group closes.
#define SKIPS_GROUP KeywordEffect{KeywordEffectKind::SkipsGroup, 0, 0, 0}
// The argument is a bare enumerator name that is pasted after Destination::, so STARTS(FontTable)
// means the destination even though KeywordOwner has a FontTable too. The destination is part of
// the group frame, so it lasts until the group ends.
#define STARTS(destination) KeywordEffect{KeywordEffectKind::StartsDestination, int(Destination::destination), 0, 0}
// Holds a single UTF-16 unit, so a character above U+FFFF cannot be given this way. \emdash, for
// example, stores 0x2014.
#define INSERTS(unit) KeywordEffect{KeywordEffectKind::InsertsCharacter, unit, 0, 0}
// The argument goes into key, not into the field called value. \blue gives key 2 and value 0, so
// an owner that reads value finds 0 for every such word.
#define VALUE(v) KeywordEffect{KeywordEffectKind::Value, int(v), 0, 0}
// Has no off value, so it suits words that choose one of several states. \ql, \qc, \qr and \qj all
// write BlockAlignment, and the last one read wins.
#define SETS_INT(key, v) KeywordEffect{KeywordEffectKind::SetsInt, int(key), int(v), 0}
// The word can only turn the property on. Use SWITCHES_BOOL where a parameter of 0 has to turn it
// off again.
#define SETS_BOOL(key) KeywordEffect{KeywordEffectKind::SetsBool, int(key), 1, 0}
// For words that RTF lets a parameter of 0 turn off: \caps stores AllUppercase and \caps0
// MixedCase. Words sharing a property replace each other, so \scaps0 after \caps also ends in
// MixedCase.
#define SWITCHES_INT(key, on, off) KeywordEffect{KeywordEffectKind::SwitchesInt, int(key), int(on), int(off)}
// Needs no off argument, as the two states are simply true and false; \i is the one word that uses
// it.
#define SWITCHES_BOOL(key) KeywordEffect{KeywordEffectKind::SwitchesBool, int(key), 1, 0}
// Leaves the format without the property, whereas \super0 leaves an explicit AlignNormal. As \sub,
// \super and the \vertal words share TextVerticalAlignment, \nosupersub removes whatever any of
// them had set.
#define CLEARS(key) KeywordEffect{KeywordEffectKind::ClearsProperty, int(key), 0, 0}
// Stores no number here because it comes from the parameter at reading time; a word without one
// counts as 0.
#define NUMBER(key) KeywordEffect{KeywordEffectKind::SetsNumber, int(key), 0, 0}
// A twip is a twentieth of a point, so \sb240 asks for 12 points above the paragraph. The
// conversion to pixels is left to the code that applies the effect.
#define TWIPS(key) KeywordEffect{KeywordEffectKind::SetsTwips, int(key), 0, 0}
// Keeps what is already in the property. \keepn and \pagebb both write PageBreakPolicy, and a
// paragraph may have both in either order; with SETS_INT the later word would erase the earlier.
#define ADDS_FLAG(key, flag) KeywordEffect{KeywordEffectKind::AddsFlag, int(key), int(flag), 0}

// The values run from 0 in list order: Rtf is 0, Ansi 1, Mac 2, and NonBreakingHyphen, the last,
// 293. Moving a line in the list renumbers those after it, so the numbers must not be stored
// outside the program. With 294 identifiers a quint8 would be too small.
enum class Keyword : quint16 {
// Uses only the identifier and drops the other arguments, so neither owner nor effect has to be
// valid at this point.
#define VLM_RTF_KEYWORD_ENUM(bytes, id, owner, effect) id,
    // Each line leaves its identifier and a comma, so Count, coming right after, becomes the
    // number of keywords.
    VLM_RTF_KEYWORDS(VLM_RTF_KEYWORD_ENUM)
#undef VLM_RTF_KEYWORD_ENUM
    Count
};

// Makes a change in the number of words deliberate: a line added, lost or merged by accident stops
// the build here. It checks only the count, not that the bytes or effects are right.
static_assert(int(Keyword::Count) == 294, "the reader recognises exactly 294 keywords");

// The owner and effect of every identifier, in identifier order; read on
// every control word, so kept where each use can inline it.
struct KeywordHandling
{
    // Written in the list as a bare name, which the macro puts after KeywordOwner::.
    KeywordOwner owner;
    // Held by value, so one lookup reaches both owner and effect without following a pointer.
    KeywordEffect effect;
};

// Has one entry per identifier and none for Keyword::Count; its size comes from the list. Being
// constexpr, it requires every argument in the list to be a compile-time constant, and being
// inline, it is one shared object for all files that include this header.
inline constexpr KeywordHandling keywordHandling[] = {
#define VLM_RTF_KEYWORD_HANDLING(bytes, id, owner, effect) {KeywordOwner::owner, effect},
    VLM_RTF_KEYWORDS(VLM_RTF_KEYWORD_HANDLING)
#undef VLM_RTF_KEYWORD_HANDLING
};

// The owner and effect of a recognised identifier (0 to Keyword::Count - 1).
inline KeywordOwner keywordOwner(Keyword id)
{
    // The cast is needed because a scoped enum does not convert to an index by itself. Nothing
    // checks the range, so a caller must rule out Count first; Keyword::Mac reads entry 2 and
    // gives Text.
    return keywordHandling[size_t(id)].owner;
}

// Returns a reference into the table, which lives as long as the program, so callers may keep it.
inline const KeywordEffect &keywordEffect(Keyword id)
{
    // Has the same precondition as keywordOwner. For Keyword::Mac this is entry 2 again, with kind
    // Value and key 10000.
    return keywordHandling[size_t(id)].effect;
}

#endif
