// A host activity that offers none of the game's host methods but one with another signature:
// every call of the game finds nothing.
package verdalo.test;

public class BareHost {
    public static String getCashPath(String unused) {
        return "/never/returned";
    }
}
