// The one list of control words and symbols the reader recognises.
// Each line gives the keyword's bytes (with its backslash), its identifier and
// the subsystem that handles it. The list expands into the identifier enum,
// the byte table behind the process-wide keyword map and the owner table.
#ifndef VLM_RTF_KEYWORDS_H
#define VLM_RTF_KEYWORDS_H

#include <QtGlobal>

#define VLM_RTF_KEYWORDS(KEYWORD) \
    KEYWORD("\\rtf", Rtf, Reader) \
    KEYWORD("\\ansi", Ansi, Reader) \
    KEYWORD("\\ansicpg", Ansicpg, Text) \
    KEYWORD("\\cpg", Cpg, FontTable) \
    KEYWORD("\\fcharset", Fcharset, FontTable) \
    KEYWORD("\\deff", Deff, FontTable) \
    KEYWORD("\\upr", Upr, Reader) \
    KEYWORD("\\ud", Ud, Reader) \
    KEYWORD("\\bin", Bin, Tokenizer) \
    KEYWORD("\\fonttbl", Fonttbl, FontTable) \
    KEYWORD("\\colortbl", Colortbl, ColourTable) \
    KEYWORD("\\expandedcolortbl", Expandedcolortbl, ColourTable) \
    KEYWORD("\\red", Red, ColourTable) \
    KEYWORD("\\green", Green, ColourTable) \
    KEYWORD("\\blue", Blue, ColourTable) \
    KEYWORD("\\csgenericrgb", Csgenericrgb, ColourTable) \
    KEYWORD("\\cssrgb", Cssrgb, ColourTable) \
    KEYWORD("\\cspthree", Cspthree, ColourTable) \
    KEYWORD("\\csgray", Csgray, ColourTable) \
    KEYWORD("\\c", C, ColourTable) \
    KEYWORD("\\cf", Cf, CharacterFormat) \
    KEYWORD("\\cb", Cb, CharacterFormat) \
    KEYWORD("\\highlight", Highlight, CharacterFormat) \
    KEYWORD("\\chcfpat", Chcfpat, CharacterFormat) \
    KEYWORD("\\chcbpat", Chcbpat, CharacterFormat) \
    KEYWORD("\\fnil", Fnil, FontTable) \
    KEYWORD("\\froman", Froman, FontTable) \
    KEYWORD("\\fswiss", Fswiss, FontTable) \
    KEYWORD("\\fmodern", Fmodern, FontTable) \
    KEYWORD("\\fscript", Fscript, FontTable) \
    KEYWORD("\\fdecor", Fdecor, FontTable) \
    KEYWORD("\\ftech", Ftech, FontTable) \
    KEYWORD("\\fbidi", Fbidi, FontTable) \
    KEYWORD("\\f", F, FontTable) \
    KEYWORD("\\fs", Fs, CharacterFormat) \
    KEYWORD("\\fprq", Fprq, FontTable) \
    KEYWORD("\\falt", Falt, FontTable) \
    KEYWORD("\\loch", Loch, FontTable) \
    KEYWORD("\\hich", Hich, FontTable) \
    KEYWORD("\\dbch", Dbch, FontTable) \
    KEYWORD("\\af", Af, FontTable) \
    KEYWORD("\\ulnone", Ulnone, CharacterFormat) \
    KEYWORD("\\ul", Ul, CharacterFormat) \
    KEYWORD("\\ulc", Ulc, CharacterFormat) \
    KEYWORD("\\uld", Uld, CharacterFormat) \
    KEYWORD("\\uldash", Uldash, CharacterFormat) \
    KEYWORD("\\uldashd", Uldashd, CharacterFormat) \
    KEYWORD("\\uldashdd", Uldashdd, CharacterFormat) \
    KEYWORD("\\ulwave", Ulwave, CharacterFormat) \
    KEYWORD("\\ulw", Ulw, CharacterFormat) \
    KEYWORD("\\uldb", Uldb, CharacterFormat) \
    KEYWORD("\\b", B, CharacterFormat) \
    KEYWORD("\\i", I, CharacterFormat) \
    KEYWORD("\\sub", Sub, CharacterFormat) \
    KEYWORD("\\super", Super, CharacterFormat) \
    KEYWORD("\\nosupersub", Nosupersub, CharacterFormat) \
    KEYWORD("\\outl", Outl, CharacterFormat) \
    KEYWORD("\\strokewidth", Strokewidth, CharacterFormat) \
    KEYWORD("\\strokec", Strokec, CharacterFormat) \
    KEYWORD("\\strike", Strike, CharacterFormat) \
    KEYWORD("\\strikec", Strikec, CharacterFormat) \
    KEYWORD("\\striked", Striked, CharacterFormat) \
    KEYWORD("\\caps", Caps, CharacterFormat) \
    KEYWORD("\\scaps", Scaps, CharacterFormat) \
    KEYWORD("\\plain", Plain, CharacterFormat) \
    KEYWORD("\\up", Up, CharacterFormat) \
    KEYWORD("\\dn", Dn, CharacterFormat) \
    KEYWORD("\\ltrch", Ltrch, CharacterFormat) \
    KEYWORD("\\rtlch", Rtlch, CharacterFormat) \
    KEYWORD("\\fet", Fet, Notes) \
    KEYWORD("\\ftnbj", Ftnbj, Notes) \
    KEYWORD("\\aenddoc", Aenddoc, Notes) \
    KEYWORD("\\chatn", Chatn, Notes) \
    KEYWORD("\\chftn", Chftn, Notes) \
    KEYWORD("\\footnote", Footnote, Notes) \
    KEYWORD("\\ftnalt", Ftnalt, Notes) \
    KEYWORD("\\ftnstart", Ftnstart, Notes) \
    KEYWORD("\\ftnrstpg", Ftnrstpg, Notes) \
    KEYWORD("\\ftnrestart", Ftnrestart, Notes) \
    KEYWORD("\\sftnrstpg", Sftnrstpg, Notes) \
    KEYWORD("\\sftnrestart", Sftnrestart, Notes) \
    KEYWORD("\\ftnrstcont", Ftnrstcont, Notes) \
    KEYWORD("\\ftnnar", Ftnnar, Notes) \
    KEYWORD("\\ftnnalc", Ftnnalc, Notes) \
    KEYWORD("\\ftnnauc", Ftnnauc, Notes) \
    KEYWORD("\\ftnnrlc", Ftnnrlc, Notes) \
    KEYWORD("\\ftnnruc", Ftnnruc, Notes) \
    KEYWORD("\\ftnnchi", Ftnnchi, Notes) \
    KEYWORD("\\sftnnar", Sftnnar, Notes) \
    KEYWORD("\\sftnnalc", Sftnnalc, Notes) \
    KEYWORD("\\sftnnauc", Sftnnauc, Notes) \
    KEYWORD("\\sftnnrlc", Sftnnrlc, Notes) \
    KEYWORD("\\sftnnruc", Sftnnruc, Notes) \
    KEYWORD("\\sftnnchi", Sftnnchi, Notes) \
    KEYWORD("\\aftnstart", Aftnstart, Notes) \
    KEYWORD("\\aftnrestart", Aftnrestart, Notes) \
    KEYWORD("\\aftnrstcont", Aftnrstcont, Notes) \
    KEYWORD("\\aftnnar", Aftnnar, Notes) \
    KEYWORD("\\aftnnalc", Aftnnalc, Notes) \
    KEYWORD("\\aftnnauc", Aftnnauc, Notes) \
    KEYWORD("\\aftnnrlc", Aftnnrlc, Notes) \
    KEYWORD("\\aftnnruc", Aftnnruc, Notes) \
    KEYWORD("\\aftnnchi", Aftnnchi, Notes) \
    KEYWORD("\\annotation", Annotation, Notes) \
    KEYWORD("\\atnref", Atnref, Notes) \
    KEYWORD("\\atrfstart", Atrfstart, Notes) \
    KEYWORD("\\atrfend", Atrfend, Notes) \
    KEYWORD("\\atnid", Atnid, Notes) \
    KEYWORD("\\atnauthor", Atnauthor, Notes) \
    KEYWORD("\\field", Field, Fields) \
    KEYWORD("\\fldinst", Fldinst, Fields) \
    KEYWORD("\\fldrslt", Fldrslt, Fields) \
    KEYWORD("\\bkmkstart", Bkmkstart, Fields) \
    KEYWORD("\\bkmkend", Bkmkend, Fields) \
    KEYWORD("\\pard", Pard, ParagraphFormat) \
    KEYWORD("\\par", Par, ParagraphFormat) \
    KEYWORD("\\page", Page, ParagraphFormat) \
    KEYWORD("\\keep", Keep, ParagraphFormat) \
    KEYWORD("\\keepn", Keepn, ParagraphFormat) \
    KEYWORD("\\pagebb", Pagebb, ParagraphFormat) \
    KEYWORD("\\intbl", Intbl, TableStack) \
    KEYWORD("\\itap", Itap, TableStack) \
    KEYWORD("\\trowd", Trowd, TableStack) \
    KEYWORD("\\nesttableprops", Nesttableprops, TableStack) \
    KEYWORD("\\trgaph", Trgaph, TableFormat) \
    KEYWORD("\\trautofit", Trautofit, TableFormat) \
    KEYWORD("\\trleft", Trleft, TableFormat) \
    KEYWORD("\\trbrdrt", Trbrdrt, TableFormat) \
    KEYWORD("\\trbrdrl", Trbrdrl, TableFormat) \
    KEYWORD("\\trbrdrr", Trbrdrr, TableFormat) \
    KEYWORD("\\trbrdrb", Trbrdrb, TableFormat) \
    KEYWORD("\\clbrdrt", Clbrdrt, TableFormat) \
    KEYWORD("\\clbrdrl", Clbrdrl, TableFormat) \
    KEYWORD("\\clbrdrr", Clbrdrr, TableFormat) \
    KEYWORD("\\clbrdrb", Clbrdrb, TableFormat) \
    KEYWORD("\\clmgf", Clmgf, TableFormat) \
    KEYWORD("\\clmrg", Clmrg, TableFormat) \
    KEYWORD("\\clvmgf", Clvmgf, TableFormat) \
    KEYWORD("\\clvmrg", Clvmrg, TableFormat) \
    KEYWORD("\\brdrnil", Brdrnil, TableFormat) \
    KEYWORD("\\brdrs", Brdrs, TableFormat) \
    KEYWORD("\\brdrw", Brdrw, TableFormat) \
    KEYWORD("\\brdrcf", Brdrcf, TableFormat) \
    KEYWORD("\\clvertalt", Clvertalt, TableFormat) \
    KEYWORD("\\clvertalc", Clvertalc, TableFormat) \
    KEYWORD("\\clvertalb", Clvertalb, TableFormat) \
    KEYWORD("\\vertalt", Vertalt, TableFormat) \
    KEYWORD("\\vertalc", Vertalc, TableFormat) \
    KEYWORD("\\vertal", Vertal, TableFormat) \
    KEYWORD("\\vertalb", Vertalb, TableFormat) \
    KEYWORD("\\vertalj", Vertalj, TableFormat) \
    KEYWORD("\\cellx", Cellx, TableStack) \
    KEYWORD("\\clpadl", Clpadl, TableFormat) \
    KEYWORD("\\clpadr", Clpadr, TableFormat) \
    KEYWORD("\\clpadb", Clpadb, TableFormat) \
    KEYWORD("\\clpadt", Clpadt, TableFormat) \
    KEYWORD("\\clshdrawnil", Clshdrawnil, TableFormat) \
    KEYWORD("\\tx", Tx, ParagraphFormat) \
    KEYWORD("\\tqr", Tqr, ParagraphFormat) \
    KEYWORD("\\tqc", Tqc, ParagraphFormat) \
    KEYWORD("\\tqdec", Tqdec, ParagraphFormat) \
    KEYWORD("\\li", Li, ParagraphFormat) \
    KEYWORD("\\fi", Fi, ParagraphFormat) \
    KEYWORD("\\ri", Ri, ParagraphFormat) \
    KEYWORD("\\lin", Lin, ParagraphFormat) \
    KEYWORD("\\rin", Rin, ParagraphFormat) \
    KEYWORD("\\paperw", Paperw, PageSetup) \
    KEYWORD("\\paperh", Paperh, PageSetup) \
    KEYWORD("\\margl", Margl, PageSetup) \
    KEYWORD("\\margr", Margr, PageSetup) \
    KEYWORD("\\margt", Margt, PageSetup) \
    KEYWORD("\\margb", Margb, PageSetup) \
    KEYWORD("\\deftab", Deftab, ParagraphFormat) \
    KEYWORD("\\pardeftab", Pardeftab, ParagraphFormat) \
    KEYWORD("\\sl", Sl, ParagraphFormat) \
    KEYWORD("\\slmult", Slmult, ParagraphFormat) \
    KEYWORD("\\sb", Sb, ParagraphFormat) \
    KEYWORD("\\sa", Sa, ParagraphFormat) \
    KEYWORD("\\ql", Ql, ParagraphFormat) \
    KEYWORD("\\qr", Qr, ParagraphFormat) \
    KEYWORD("\\qc", Qc, ParagraphFormat) \
    KEYWORD("\\qj", Qj, ParagraphFormat) \
    KEYWORD("\\ltrpar", Ltrpar, ParagraphFormat) \
    KEYWORD("\\rtlpar", Rtlpar, ParagraphFormat) \
    KEYWORD("\\clcbpat", Clcbpat, TableFormat) \
    KEYWORD("\\nestcell", Nestcell, TableStack) \
    KEYWORD("\\nestrow", Nestrow, TableStack) \
    KEYWORD("\\cell", Cell, TableStack) \
    KEYWORD("\\row", Row, TableStack) \
    KEYWORD("\\lastrow", Lastrow, TableStack) \
    KEYWORD("\\nonesttables", Nonesttables, TableStack) \
    KEYWORD("\\uc", Uc, Tokenizer) \
    KEYWORD("\\u", U, Tokenizer) \
    KEYWORD("\\nonshppict", Nonshppict, Pictures) \
    KEYWORD("\\shppict", Shppict, Pictures) \
    KEYWORD("\\pict", Pict, Pictures) \
    KEYWORD("\\pngblip", Pngblip, Pictures) \
    KEYWORD("\\jpegblip", Jpegblip, Pictures) \
    KEYWORD("\\wmetafile", Wmetafile, Pictures) \
    KEYWORD("\\picscalex", Picscalex, Pictures) \
    KEYWORD("\\picscaley", Picscaley, Pictures) \
    KEYWORD("\\picw", Picw, Pictures) \
    KEYWORD("\\pich", Pich, Pictures) \
    KEYWORD("\\picwgoal", Picwgoal, Pictures) \
    KEYWORD("\\pichgoal", Pichgoal, Pictures) \
    KEYWORD("\\nisusfilename", Nisusfilename, Pictures) \
    KEYWORD("\\mathmlequation", Mathmlequation, Pictures) \
    KEYWORD("\\quorvelinpdf", Quorvelinpdf, PdfPictures) \
    KEYWORD("\\pdffilename", Pdffilename, PdfPictures) \
    KEYWORD("\\listtable", Listtable, Lists) \
    KEYWORD("\\listhybrid", Listhybrid, Lists) \
    KEYWORD("\\listsimple", Listsimple, Lists) \
    KEYWORD("\\list", List, Lists) \
    KEYWORD("\\listname", Listname, Lists) \
    KEYWORD("\\listtemplateid", Listtemplateid, Lists) \
    KEYWORD("\\listid", Listid, Lists) \
    KEYWORD("\\listlevel", Listlevel, Lists) \
    KEYWORD("\\levelnfc", Levelnfc, Lists) \
    KEYWORD("\\levelnfcn", Levelnfcn, Lists) \
    KEYWORD("\\listtext", Listtext, Lists) \
    KEYWORD("\\levelprepend", Levelprepend, Lists) \
    KEYWORD("\\leveltext", Leveltext, Lists) \
    KEYWORD("\\leveltemplateid", Leveltemplateid, Lists) \
    KEYWORD("\\levelnumbers", Levelnumbers, Lists) \
    KEYWORD("\\levelmarker", Levelmarker, Lists) \
    KEYWORD("\\listoverridetable", Listoverridetable, Lists) \
    KEYWORD("\\listoverride", Listoverride, Lists) \
    KEYWORD("\\listoverridecount", Listoverridecount, Lists) \
    KEYWORD("\\ls", Ls, Lists) \
    KEYWORD("\\lfolevel", Lfolevel, Lists) \
    KEYWORD("\\ilvl", Ilvl, Lists) \
    KEYWORD("\\pntext", Pntext, Lists) \
    KEYWORD("\\leveljc", Leveljc, Lists) \
    KEYWORD("\\leveljcn", Leveljcn, Lists) \
    KEYWORD("\\levelfollow", Levelfollow, Lists) \
    KEYWORD("\\levelstartat", Levelstartat, Lists) \
    KEYWORD("\\levelspace", Levelspace, Lists) \
    KEYWORD("\\levelindent", Levelindent, Lists) \
    KEYWORD("\\stylesheet", Stylesheet, StyleSheet) \
    KEYWORD("\\s", S, StyleSheet) \
    KEYWORD("\\cs", Cs, StyleSheet) \
    KEYWORD("\\info", Info, PageSetup) \
    KEYWORD("\\outlinelevel", Outlinelevel, ParagraphFormat) \
    KEYWORD("\\line", Line, Text) \
    KEYWORD("\\tab", Tab, Text) \
    KEYWORD("\\absw", Absw, ParagraphFormat) \
    KEYWORD("\\absh", Absh, ParagraphFormat) \
    KEYWORD("\\nowrap", Nowrap, ParagraphFormat) \
    KEYWORD("\\posxl", Posxl, ParagraphFormat) \
    KEYWORD("\\posxc", Posxc, ParagraphFormat) \
    KEYWORD("\\posxr", Posxr, ParagraphFormat) \
    KEYWORD("\\lquote", Lquote, Text) \
    KEYWORD("\\rquote", Rquote, Text) \
    KEYWORD("\\ldblquote", Ldblquote, Text) \
    KEYWORD("\\rdblquote", Rdblquote, Text) \
    KEYWORD("\\emdash", Emdash, Text) \
    KEYWORD("\\endash", Endash, Text) \
    KEYWORD("\\bullet", Bullet, Text) \
    KEYWORD("\\footer", Footer, PageSetup) \
    KEYWORD("\\footerf", Footerf, PageSetup) \
    KEYWORD("\\footerl", Footerl, PageSetup) \
    KEYWORD("\\footerr", Footerr, PageSetup) \
    KEYWORD("\\header", Header, PageSetup) \
    KEYWORD("\\headerf", Headerf, PageSetup) \
    KEYWORD("\\headerl", Headerl, PageSetup) \
    KEYWORD("\\headerr", Headerr, PageSetup) \
    KEYWORD("\\chpgn", Chpgn, PageSetup) \
    KEYWORD("\\titlepg", Titlepg, PageSetup) \
    KEYWORD("\\pgnrestart", Pgnrestart, PageSetup) \
    KEYWORD("\\pgnstarts", Pgnstarts, PageSetup) \
    KEYWORD("\\pgncont", Pgncont, PageSetup) \
    KEYWORD("\\pgndec", Pgndec, PageSetup) \
    KEYWORD("\\pgnucrm", Pgnucrm, PageSetup) \
    KEYWORD("\\pgnlcrm", Pgnlcrm, PageSetup) \
    KEYWORD("\\pgnucltr", Pgnucltr, PageSetup) \
    KEYWORD("\\pgnlcltr", Pgnlcltr, PageSetup) \
    KEYWORD("\\facingp", Facingp, PageSetup) \
    KEYWORD("\\margmirror", Margmirror, PageSetup) \
    KEYWORD("\\vlmrevlvl", Vlmrevlvl, CharacterFormat) \
    KEYWORD("\\sect", Sect, PageSetup) \
    KEYWORD("\\sectd", Sectd, PageSetup) \
    KEYWORD("\\'", HexEscape, Tokenizer) \
    KEYWORD("\\\n", LineFeedParagraph, ParagraphFormat) \
    KEYWORD("\\\\", EscapedBackslash, Text) \
    KEYWORD("\\~", NonBreakingSpace, Text) \
    KEYWORD("\\*", Ignorable, Reader) \
    KEYWORD("\\{", EscapedOpenBrace, Text) \
    KEYWORD("\\}", EscapedCloseBrace, Text) \
    KEYWORD("\\-", OptionalHyphen, Text) \
    KEYWORD("\\_", NonBreakingHyphen, Text)

// The subsystem that gives a keyword its effect.
enum class KeywordOwner : quint8 {
    Reader,
    Tokenizer,
    Text,
    FontTable,
    ColourTable,
    CharacterFormat,
    ParagraphFormat,
    Lists,
    StyleSheet,
    PageSetup,
    TableStack,
    TableFormat,
    Pictures,
    PdfPictures,
    Fields,
    Notes,
};

enum class Keyword : quint16 {
#define VLM_RTF_KEYWORD_ENUM(bytes, id, owner) id,
    VLM_RTF_KEYWORDS(VLM_RTF_KEYWORD_ENUM)
#undef VLM_RTF_KEYWORD_ENUM
    Count
};

static_assert(int(Keyword::Count) == 290, "the reader recognises exactly 290 keywords");

#endif
