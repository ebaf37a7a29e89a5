using System;

namespace VuzerAroved.Assertions
{
    // The failure texts of Assert's checks.
    public static class AssertionMessageUtil
    {
        const string kExpectedValueLabel = "Expected:";
        const string kAssertionFailedHeader = "Assertion failure.";
        const string kNegation = "not ";

        public static string GetMessage(string failureMessage)
        {
            return DerudString.Format("{0} {1}", kAssertionFailedHeader, failureMessage);
        }

        public static string GetMessage(string failureMessage, string expected)
        {
            return GetMessage(DerudString.Format("{0}{1}{2} {3}", failureMessage, Environment.NewLine, kExpectedValueLabel, expected));
        }

        public static string GetEqualityMessage(object actual, object expected, bool expectEqual)
        {
            return GetMessage(DerudString.Format("Values are {0}equal.", expectEqual ? kNegation : ""),
                DerudString.Format("{0} {2} {1}", actual, expected, expectEqual ? "==" : "!="));
        }

        public static string NullFailureMessage(object value, bool expectNull)
        {
            return GetMessage(DerudString.Format("Value was {0}Null", expectNull ? kNegation : ""),
                DerudString.Format("Value was {0}Null", expectNull ? "" : kNegation));
        }

        public static string BooleanFailureMessage(bool expected)
        {
            return GetMessage("Value was " + !expected, expected.ToString());
        }
    }
}
