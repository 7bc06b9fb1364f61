// The MessageTable entries that the configurator shows, by name. Entry i is message 1000 + i of the
// messages library; the texts are the library's, so each name says what its text is for.
#pragma once

namespace relset47x {

enum MessageEntry : int {
    // Settings files.
    MsgFileSaved = 2,              // status line after a settings file was saved
    MsgFileLoaded = 8,             // status line after a settings file was loaded
    MsgSaveDialogTitle = 387,
    MsgFileFor471 = 388,           // the chosen file holds model code 6 (471), which does not fit
    MsgFileFor472 = 389,           // the chosen file holds model code 5 (472), which does not fit
    MsgOpenDialogTitle = 390,

    // The device link.
    MsgWriting = 5,                // status line while the image is written
    MsgReading = 6,                // status line while the image is read
    MsgNoAnswer = 25,              // no answer to ten identification attempts
    MsgUnknownModel = 26,          // the device named a model code that is not known
    MsgTransferError = 27,         // a refused command or transfer; a byte missing on the serial line
    MsgAdapterReadFailed = 29,     // the adapter's read call failed
    MsgAttempt = 30,               // a format with the number of the identification attempt
    MsgImageWritten = 39,
    MsgImageRead = 40,
    MsgStopped = 42,               // the identification was stopped
    MsgTransferFailed = 43,
    MsgPortOpenFailed = 95,        // a format with the port number
    MsgFound471 = 381,             // status line: a 471 was identified
    MsgModel471 = 382,             // the device-type label of a 471
    MsgFound472 = 383,
    MsgModel472 = 384,
    MsgAdapterOpenFailed = 385,

    // The diagram window's frame: level legends, title, the panel's condition captions.
    MsgLegendLine1 = 410,          // the first two lines of both level legends
    MsgLegendLine2 = 411,
    MsgLegendHigh = 412,           // the last line of the high level's legend
    MsgLegendLow = 413,            // the last line of the low level's legend
    MsgWorkModeTitle = 425,        // the title of work mode 0; mode m has entry 425 + m, up to 431
    MsgConditionCaption = 403,     // both condition captions, where the diagram sets them alike
    MsgLeaveCaptionHeld = 454,     // leaving condition, several loops, the open time permanent
    MsgLeaveCaptionTimed = 450,    // leaving condition, several loops, both times set

    // Diagram bars.
    MsgCloseTime = 401,            // the close-time bar (Тз)
    MsgOpenTime = 402,             // the open-time bar (Тр)
    MsgNoticeTime = 404,           // the notice-duration span (Тд)

    // Diagram labels at the moments of the relay's loops and events.
    MsgLoopArmed = 434,            // arming of the relay's one loop
    MsgAnyLoopArmed = 432,         // arming of any of several loops
    MsgAllLoopsArmed = 420,        // arming of all the relay's loops
    MsgLoopEvent = 396,            // the event on the relay's one loop
    MsgArmedLoopEvent = 399,       // the event on an armed loop, of several
    MsgOtherLoopEvent = 406,       // the second event, on another loop
    MsgHeldOpenEvent = 369,        // the event while the relay is held open (one loop, arming by all loops)
    MsgLoopDisarmed = 439,         // disarming of the relay's one loop; the end of an event alone
    MsgArmedLoopDisarmed = 437,    // disarming of an armed loop, of several
    MsgArmedLoopDisarmedUntimed = 442,  // the same where no notice duration is set
    MsgHeldLoopDisarmed = 435,     // the disarming that ends a switch held since arming, one loop
    MsgHeldAnyLoopDisarmed = 433,  // the same with several loops
    MsgAllLoopsDisarmed = 423,     // disarming of all loops, two lines
    MsgAllLoopsDisarmed2 = 424,
    MsgDisarmedLine2 = 451,        // further lines of a disarming label with several loops
    MsgDisarmedLine3 = 452,
    MsgEventEnd = 395,             // the end of an event alone
    MsgEventOver = 453,            // after the event, before disarming
    MsgOfSeveralLoops = 398,       // the second line of an end label where several loops are bound

    // Short labels of the moments, arming by all loops with other events.
    MsgShortArmed1 = 448,
    MsgShortArmed2 = 443,
    MsgShortEvent = 447,
    MsgShortDisarmed1 = 446,
    MsgShortDisarmed2 = 444,
    MsgShortAllDisarmed = 445,

    // Diagram notes under the bars and spans.
    MsgSpanNote = 397,             // the note under the event's span, one loop
    MsgSpanNoteSeveral = 400,      // the same, several loops
    MsgLaterSpanNote = 407,        // the note under a later span, several loops
    MsgLaterSpanNoteMirrored = 455,  // the same in the mirrored drawing
    MsgBarNote = 405,              // the note on an event's switching bar
    MsgBarNoteHigh = 409,          // the same on the second event's bar, the trace resting high
    MsgNoteLine2 = 421,            // the second line of a note with several loops
    MsgLaterNoteLine2 = 408,       // the second line of the second event's note
    MsgFirstNoticeNote = 436,      // the note under the first notice span, one loop
    MsgFirstNoticeNoteSeveral = 440,   // the same, several loops
    MsgSecondNoticeNote = 438,     // the note under the second notice span, one loop
    MsgSecondNoticeNoteSeveral = 441,  // the same, several loops
    MsgHeldNoteLine1 = 415,        // the note under a span held until disarming
    MsgHeldNoteLine2 = 416,        // its further lines with several loops
    MsgHeldNoteLine3 = 417,
    MsgHeldNoteLine4 = 418,
    MsgHeldNoteOneLoop = 449,      // its second line with one loop
};

}  // namespace relset47x
