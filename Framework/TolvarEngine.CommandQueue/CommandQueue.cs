using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    // Every fixed text of this assembly.
    public static class CommandQueueTexts
    {
        public const string NotCurrentCommand = "CommandQueue: a command that is not the running one reported its end; ignored.";
        public const string NoCurrentCommand = "CommandQueue: no command is running.";
    }

    // A unit of work: asked by its condition whether it can run, then runs its action and
    // reports its end through CommandCompleted. Disposing clears condition and action; the
    // event's listeners stay.
    public class Command : IDisposable
    {
        Func<bool> commandCondition;
        Action<Command> commandAction;

        // Added and removed lock-free (compare-and-exchange); raised on the main thread.
        public event Action<Command, bool> OnCommandCompleted;

        public Func<bool> CommandCondition { get { return commandCondition; } }
        public Action<Command> CommandAction { get { return commandAction; } }

        public void Init(Func<bool> condition, Action<Command> action)
        {
            commandCondition = condition;
            commandAction = action;
        }

        public void CommandCompleted(bool success)
        {
            Action<Command, bool> handlers = OnCommandCompleted;
            if (handlers != null)
                handlers(this, success);
        }

        public virtual void Dispose()
        {
            commandCondition = null;
            commandAction = null;
        }
    }

    public class SimpleCommand : Command
    {
        public SimpleCommand(Func<bool> condition, Action<Command> action)
        {
            Init(condition, action);
        }
    }

    public class CommandQueue : IDisposable
    {
        static Func<bool> alwaysTrue;

        List<Command> commands = new List<Command>();
        Command currentCommand;

        // Raised once the queue has run out (true) or a command failed (false).
        public event Action<bool> OnCommandQueueCompleted;

        public bool IsEmpty { get { return commands == null || commands.Count == 0; } }

        public void AddCommand(Command command) { commands.Add(command); }

        public void AddCommand(Action<Command> action)
        {
            if (alwaysTrue == null)
                alwaysTrue = () => true;
            AddCommand(new SimpleCommand(alwaysTrue, action));
        }

        public void AddCommand(Func<bool> condition, Action<Command> action) { AddCommand(new SimpleCommand(condition, action)); }

        public void Start() { ExecuteNextCommand(); }

        // Reports the end of the running command, as if it had raised its own event.
        public void CommandCompleted(bool success)
        {
            if (currentCommand == null)
                throw new InvalidOperationException(CommandQueueTexts.NoCurrentCommand);
            OnCurrentCommandCompleted(currentCommand, success);
        }

        // Disposes every command without raising the completion event.
        public void Dispose()
        {
            if (commands != null)
            {
                ClearCommand();
                commands = null;
            }
            if (currentCommand != null)
            {
                currentCommand.Dispose();
                currentCommand = null;
            }
        }

        void ExecuteNextCommand()
        {
            // Disposed meanwhile (from inside a command's action): nothing more runs or is raised.
            if (commands == null)
                return;
            if (commands.Count == 0)
            {
                RaiseCompleted(true);
                return;
            }
            List<Command> dropped = null;
            int count = commands.Count;
            for (int i = 0; i < count; i++)
            {
                Command command = commands[i];
                Func<bool> condition = command.CommandCondition;
                if (condition != null && condition())
                {
                    currentCommand = command;
                    break;
                }
                command.Dispose();
                if (dropped == null)
                    dropped = new List<Command>();
                dropped.Add(command);
            }
            if (currentCommand != null)
                commands.Remove(currentCommand);
            if (dropped != null)
            {
                foreach (Command command in dropped)
                    commands.Remove(command);
            }
            if (commands.Count == 0 && currentCommand == null)
                RaiseCompleted(true);
            if (currentCommand != null)
            {
                Command running = currentCommand;
                running.OnCommandCompleted += OnCurrentCommandCompleted;
                Action<Command> action = running.CommandAction;
                if (action != null)
                    action(running);
            }
        }

        void OnCurrentCommandCompleted(Command command, bool success)
        {
            if (!ReferenceEquals(command, currentCommand))
            {
                Debug.LogWarning(CommandQueueTexts.NotCurrentCommand);
                return;
            }
            command.Dispose();
            currentCommand = null;
            if (success)
            {
                ExecuteNextCommand();
            }
            else
            {
                ClearCommand();
                RaiseCompleted(false);
            }
        }

        void ClearCommand()
        {
            foreach (Command command in commands)
            {
                command.OnCommandCompleted -= OnCurrentCommandCompleted;
                command.Dispose();
            }
            commands.Clear();
        }

        void RaiseCompleted(bool success)
        {
            Action<bool> handlers = OnCommandQueueCompleted;
            if (handlers != null)
                handlers(success);
        }
    }
}
