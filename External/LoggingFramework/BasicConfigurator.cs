using System;
using System.Collections;

namespace LoggingFramework
{
    // The simplest configuration: the given appenders on the root logger, the repository marked
    // configured, its configuration-changed event raised.
    public static class BasicConfigurator
    {
        public static ICollection Configure(ILoggerRepository repository, params IAppender[] appenders)
        {
            if (repository == null)
                throw new ArgumentNullException("repository");
            ArrayList messages = new ArrayList();
            using (new LogLog.LogReceivedAdapter(messages))
            {
                Hierarchy hierarchy = repository as Hierarchy;
                if (hierarchy == null)
                {
                    LogLog.Warn(typeof(BasicConfigurator), "BasicConfigurator: the repository [" + repository + "] is not a Hierarchy.");
                }
                else
                {
                    foreach (IAppender appender in appenders)
                        hierarchy.Root.AddAppender(appender);
                }
            }
            repository.ConfigurationMessages = messages;
            repository.Configured = true;
            Hierarchy raised = repository as Hierarchy;
            if (raised != null)
                raised.RaiseConfigurationChanged(new ConfigurationChangedEventArgs(messages));
            return messages;
        }
    }
}
