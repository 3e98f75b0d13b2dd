/*
 * Lets the user choose the observer's site. Each round reads the city file, asks for a search text
 * and then leaves, takes a built-in site, goes to typed entry or searches the file. Typed entry
 * and search both fill a CityRecord and put it through the same confirmation; state.site changes
 * only after ENTER there, or at once for a built-in code. Another round starts only when a search
 * ends without an accepted city and the user wants to try again. The helpers take their rows from
 * where the caller left the cursor, so the order of the prints matters.
 */
#include "files/CityDialog.h"

#include <optional>
#include <utility>

#include "files/CityFile.h"
#include "platform/UpperCase.h"
#include "timekeeping/EntryFields.h"
#include "timekeeping/NumberFormat.h"

namespace zentrack {

namespace {

struct DialogColours {
    int text, prompt, error;
};

// Longest name kept from a typed entry.
constexpr std::size_t TypedNameLength = 30;

// siteAt takes longitude before latitude, the reverse of the order in which the dialog asks for
// and shows them. Both are doubles, so a swap would compile unnoticed.
void takeSite(ProgramState& state, const CityRecord& city) {
    state.site = siteAt(city.name, city.longitudeDeg, city.latitudeDeg, city.elevationM);
}

void clearLowerRows(Context& ctx, int textColour) {
    setColour(ctx, textColour);
    for (int row = 10; row <= 25; ++row) clearRow(ctx, row);
}

// Shows a city and waits for one key; true for ENTER (accept).
bool confirmCity(Context& ctx, const CityRecord& city, bool typed, const DialogColours& colours) {
    Screen& screen = ctx.platform.screen;
    setColour(ctx, colours.text);
    screen.print("\n");
    screen.print("  City Name:  " + city.name + "\n");
    screen.print(formatPicture("  Latitude:   ####.####\xF8", city.latitudeDeg) + "\n");
    screen.print(formatPicture("  Longitude:  ####.####\xF8", city.longitudeDeg) + "\n");
    screen.print(formatPicture("  Elevation:  #### meters", city.elevationM) + "\n");
    screen.print("\n");
    setColour(ctx, colours.prompt);
    screen.print("Press ENTER to ACCEPT this city, OR\n");
    screen.print(typed ? "Press SPACE to cancel this data:  " : "Press SPACE to search for next city:  ");
    // Any key other than ENTER refuses the city, not just the SPACE named in the prompt.
    return waitKey(ctx) == keys::Enter;
}

void appendTypedCity(Context& ctx, const CityRecord& city, const DialogColours& colours) {
    Screen& screen = ctx.platform.screen;
    screen.print("\n");
    screen.print("Do you wish to append this data to file ZENTRACK.CTY (Y/n):  ");
    const std::string answer = upper(waitKey(ctx));
    // ENTER counts as yes, the default shown by the capital Y; any key besides ENTER, Y and y
    // skips the append.
    if (answer != keys::Enter && answer != "Y") return;
    screen.print("\n");
    screen.print("Writing data to file ...");
    try {
        appendCityRecord(ctx.platform.files, city);
    } catch (const FileError&) {
        // The site stays taken; only the file lacks the new record.
        setColour(ctx, colours.error);
        screen.print("\n");
        screen.print("Cannot write to file ZENTRACK.CTY: the city was not added.\n");
        pressAnyKey(ctx);
    }
}

void typedCity(Context& ctx, const DialogColours& colours) {
    Screen& screen = ctx.platform.screen;
    CityRecord city;
    screen.print("Enter new CITY NAME:         ");
    // Cleaned before it is cut, so the 30 characters are counted on what is kept, and the name
    // confirmed on screen already has its quotes turned to apostrophes.
    city.name = storableText(plainLineEntry(ctx)).substr(0, TypedNameLength);
    screen.print("\n");
    // The latitude row, from which the form is laid out: longitude at r + 1, elevation at r + 2,
    // hints at r + 3 and r + 4.
    const int r = screen.cursorRow();

    // The hints go below the entry rows first; the cursor then returns to row r for the entry
    // itself.
    printAt(ctx, r + 3, 1, colours.prompt, "Enter degrees as: ddd.ddd OR dd,mm.mm OR dd,mm,ss.\n");
    screen.print("South Latitude and West Longitude must be NEGATIVE.");
    printAt(ctx, r, 1, colours.text, "Enter new LATITUDE (d,m,s):  ");
    readDegrees(ctx, city.latitudeDeg);
    screen.print("\n");
    screen.print("Enter new LONGITUDE (d,m,s): ");
    readDegrees(ctx, city.longitudeDeg);
    screen.print("\n");

    clearRow(ctx, r + 3);
    clearRow(ctx, r + 4);
    printAt(ctx, r + 4, 1, colours.prompt, "Enter elevation in meters OR add 'F' for feet.");
    printAt(ctx, r + 2, 1, colours.text, "Enter new ELEVATION (m/ft):  ");
    // A comma ends the number here, as any other character that cannot
    // continue it does.
    const std::string elevation = upper(plainLineEntry(ctx));
    clearRow(ctx, r + 4);
    // Puts the cursor below the elevation row, since confirmCity prints from wherever it stands.
    screen.locate(r + 3, 1);
    city.elevationM = numericValue(elevation);
    // The F may be in either case, as the entry is in capitals by now: "1000f" gives 1000 *
    // 0.3048006 = 304.8006 m.
    if (elevation.find('F') != std::string::npos) city.elevationM *= MetresPerFoot;

    if (!confirmCity(ctx, city, true, colours)) {
        clearLowerRows(ctx, colours.text);
        return;
    }
    // The site is taken before the append is offered, so neither a refusal nor a failed write
    // undoes it.
    takeSite(ctx.state, city);
    appendTypedCity(ctx, city, colours);
}

// Searches the city file's text from its first record; true when a city
// was accepted, false when the end of the file was reached.
bool searchFile(Context& ctx, std::string fileText, const std::string& search, const DialogColours& colours) {
    Screen& screen = ctx.platform.screen;
    CityReader reader(std::move(fileText));
    const int r = screen.cursorRow();
    int counter = 0;
    for (;;) {
        // Counts read attempts, including faulty and unmatched records, so a file of 3 records
        // shows 4 when its end is found.
        ++counter;
        printAt(ctx, r, 1, colours.text, "Processing record ");
        setColour(ctx, colours.prompt);
        screen.print(formatGeneral(counter) + "\n");
        CityRecord city;
        if (!reader.next(city)) return false;
        if (city.faulty || !cityNameMatches(city.name, search)) continue;
        if (confirmCity(ctx, city, false, colours)) {
            takeSite(ctx.state, city);
            return true;
        }
        clearLowerRows(ctx, colours.text);
    }
}

}  // namespace

void cityDialog(Context& ctx, int textColour, int promptColour, int errorColour) {
    Screen& screen = ctx.platform.screen;
    const DialogColours colours{textColour, promptColour, errorColour};
    for (;;) {
        screen.clearScreen();
        std::optional<std::string> fileText = readCityFile(ctx.platform.files);
        if (!fileText) {
            setColour(ctx, colours.error);
            screen.print("\n");
            screen.print("File ZENTRACK.CTY must be in the default drive and\n");
            screen.print("directory. CITYNAME search is cancelled.\n");
            screen.print("\n");
            pressAnyKey(ctx);
            return;
        }

        setColour(ctx, colours.text);
        screen.print("\n");
        screen.print("ZENTRACK will search for the CITYNAME you enter anywhere in the city names\n");
        screen.print("in ZENTRACK.CTY. For example, 'SAN' appears in 'SAN FRANCISCO', 'SAN DIEGO',\n");
        screen.print("'SANTA ANA', 'THOUSAND OAKS', etc. Press ENTER to cancel the search or enter\n");
        screen.print("'*' to manually enter a city name and coordinates.\n");
        screen.print("\n");
        setColour(ctx, colours.prompt);
        screen.print("Enter CITYNAME to search for:  ");
        setColour(ctx, colours.text);
        // The whole line is the search text, commas included.
        const std::string search = upper(plainLineEntry(ctx));
        screen.print("\n");
        screen.print("\n");

        // Must come before the search: an empty text is contained in every name and would match
        // each usable record.
        if (search.empty()) return;
        // Only the whole code matches, and it wins over the file: "cal" takes the built-in site,
        // while "cali" searches the city names.
        for (const BuiltInSite& builtIn : builtInSites) {
            if (search == builtIn.code) {
                ctx.state.site = builtIn.site;
                return;
            }
        }
        if (search == "*") {
            typedCity(ctx, colours);
            return;
        }
        // The text is moved away here, which is fine because every further round reads the file
        // again.
        if (searchFile(ctx, std::move(*fileText), search, colours)) return;

        // Reached when no name matched and also when the user refused every match.
        clearLowerRows(ctx, colours.text);
        printAt(ctx, 10, 1, colours.text, "\n");
        screen.print(search + " not found in file ZENTRACK.CTY.\n");
        screen.print("\n");
        setColour(ctx, colours.prompt);
        screen.print("Press ENTER to cancel city search, OR\n");
        screen.print("Press SPACE to try another city:  ");
        if (waitKey(ctx) == keys::Enter) return;
    }
}

}  // namespace zentrack
